// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tbutton.h"

#include "forms/tapplication.h"

namespace forms {

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    // Enter presses the focused button, as on Windows and in GTK programs; outside a dialog Qt
    // does that only for an auto-default button, which also draws itself as the default one
    // while it has the focus.
    setAutoDefault(true);
    // The one place where an exception from the program's code is caught: here, before it
    // would unwind through Qt's event dispatch, which Qt does not support.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            runEventHandler(OnClick);
    });
}

} // namespace forms
