// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include "forms/tform.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QApplication;

namespace forms {

// The text of an error report: the message, a full stop unless it ends with one.
QString withFullStop(const QString &message);

// The application object: one per process, owns the main window.
class TApplication
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Starts the window system and takes the application icon. Ends the process with exit
    // code 217 and one line on standard error when the window system cannot start.
    void Initialize();

    // Creates a window of class T from its layout description and stores it in reference;
    // the first window created becomes the main window.
    template <class T> void CreateForm(T *&reference);

    // Shows the main window and processes events until it is closed or Terminate() is called.
    void Run();
    void Terminate();
    bool Terminated() const { return m_terminated; }

    // The error report for an exception that escaped an event handler: go on or abort.
    void HandleException(std::exception_ptr error);

    // The executable's file name without folder and extension.
    QString Title() const;
    TForm *MainForm() const { return m_mainForm; }

private:
    void adoptForm(std::unique_ptr<TForm> form);

    int &m_argc;
    char **m_argv;
    std::unique_ptr<QApplication> m_qapp;
    std::vector<std::unique_ptr<TForm>> m_forms;
    TForm *m_mainForm = nullptr;
    bool m_terminated = false;
};

extern TApplication *Application;

template <class T> void TApplication::CreateForm(T *&reference)
{
    auto form = newForm<T>();
    reference = form.get();
    adoptForm(std::move(form));
}

// Runs an event handler; an exception that escapes it goes to the error report.
void runEventHandler(const std::function<void()> &handler);

// The program's main block: creates the application object, runs body, and turns an
// exception that escapes it into the error report and exit code 217.
int runProgram(int argc, char **argv, void (*body)());

} // namespace forms
