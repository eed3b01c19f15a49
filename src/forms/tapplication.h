// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include "forms/tform.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QApplication;

namespace forms {

// The application object: one per process, owns the main window.
class TApplication
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Starts the window system, unless a QApplication exists already, and takes the application
    // icon (startup.cpp). Ends the process with exit code 217 and one line on standard error
    // when the window system cannot start.
    void Initialize();

    // Creates a window of class T from its layout description and stores it in reference;
    // the first window created becomes the main window.
    template <class T> void CreateForm(T *&reference);

    // Shows the main window and processes events until it is closed or terminate() is called;
    // returns the event loop's exit status.
    int Run();
    void terminate();
    bool isTerminated() const { return m_terminated; }

    // The error report for an exception that escaped an event handler: go on or abort.
    void handleException(std::exception_ptr error);

    // The executable's file name without folder and extension.
    QString title() const;

private:
    void adoptForm(std::unique_ptr<TForm> form);

    int &m_argc;
    char **m_argv;
    // What QApplication is given, which it keeps for its lifetime: the program's arguments and
    // the platforms chosen.
    std::vector<char *> m_qtArguments;
    QByteArray m_platformArgument;
    int m_qtArgc = 0;
    std::unique_ptr<QApplication> m_qapp;
    std::vector<std::unique_ptr<TForm>> m_forms;
    TForm *m_mainForm = nullptr;
    bool m_terminated = false;
};

extern TApplication *Application;

// Runs an event handler; an exception that escapes it goes to the application's error report.
void runEventHandler(const std::function<void()> &handler);

template <class T> void TApplication::CreateForm(T *&reference)
{
    auto form = newForm<T>();
    reference = form.get();
    adoptForm(std::move(form));
}

} // namespace forms
