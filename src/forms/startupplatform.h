// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include "forms/startupmessages.h"

#include <QList>
#include <QString>

namespace forms {

// Where the start-up differs per system: startup_posix.cpp, startup_windows.cpp.

// The window systems Qt is to try, unless the user chose in QT_QPA_PLATFORM or -platform.
struct PlatformChoice
{
    QString platforms; // as QT_QPA_PLATFORM names them, in order
    QString forQt; // those Qt is to try; the others cannot start here
    QList<StartupMessage> leftOut; // why each of the others cannot, as its own failure
};
PlatformChoice choosePlatform();

// Why the window system cannot start, found before Qt tries it and fails in a way of its own,
// or nothing.
QString startupShortage();

// From refuseStartupDialogs() to allowStartupDialogs(), Qt's start cannot stop at a message box
// of its own.
void refuseStartupDialogs();
void allowStartupDialogs();

} // namespace forms
