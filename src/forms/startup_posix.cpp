// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/startupplatform.h"

#include <QByteArray>
#include <QtGui/qtguiglobal.h>

namespace forms {

void choosePlatform()
{
#if QT_CONFIG(xcb)
    // X11 first, through XWayland under a Wayland session: the fixed border needs X11's size
    // increments, and Wayland lets no window choose its place. Qt tries the list in order, so
    // Wayland still serves where no X server can be reached.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
#endif
}

// Qt's start shows no dialog of its own here: it reports a failure on standard error.
NoStartupDialogs::NoStartupDialogs() = default;
NoStartupDialogs::~NoStartupDialogs() = default;

} // namespace forms
