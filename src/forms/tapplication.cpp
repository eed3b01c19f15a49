// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tapplication.h"
#include "forms/errorreport.h"

#include <QApplication>
#include <QFileInfo>

#include <utility>

namespace forms {

// Keeps the program's windows and runs Qt's event loop for the first one adopted. Event handlers
// run through runEventHandler, which finds the live object in Application and hands it an escaped
// exception; the resulting report can end the loop.
TApplication *Application = nullptr;

TApplication::TApplication(int &argc, char **argv)
    : m_argc(argc)
    , m_argv(argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    // Widgets must be gone before the QApplication they depend on.
    m_forms.clear();
    m_qapp.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::adoptForm(std::unique_ptr<TForm> form)
{
    // Stays valid as m_forms grows: the vector moves the owning pointers, not the forms.
    if (!m_mainForm)
        m_mainForm = form.get();
    m_forms.push_back(std::move(form));
}

int TApplication::Run()
{
    if (m_terminated || !m_mainForm)
        return 0;
    m_mainForm->show();
    // Not 0 where Qt ends the loop on a failure of its own, such as a lost X server (Qt 6.11).
    return QApplication::exec();
}

void TApplication::terminate()
{
    // QCoreApplication::exit() does nothing before the loop runs, so this flag makes a later Run()
    // return 0 at once.
    m_terminated = true;
    QCoreApplication::exit(0);
}

QString TApplication::title() const
{
    // applicationFilePath() needs an application object; until then argv[0] serves. "board.v2.exe"
    // gives "board.v2".
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return m_argv && m_argv[0] ? QFileInfo(QString::fromLocal8Bit(m_argv[0])).completeBaseName()
                               : QString();
}

void TApplication::handleException(std::exception_ptr error)
{
    QWidget *parent = m_mainForm && m_mainForm->isVisible() ? m_mainForm : nullptr;
    if (showErrorReport(title(), exceptionMessage(error), parent))
        terminate();
}

void runEventHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        if (!Application)
            throw;
        Application->handleException(std::current_exception());
    }
}

} // namespace forms
