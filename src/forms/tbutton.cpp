// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tbutton.h"

#include "forms/tapplication.h"

namespace forms {

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            runEventHandler(OnClick);
    });
}

} // namespace forms
