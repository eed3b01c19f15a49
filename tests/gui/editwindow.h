// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include "forms/tedit.h"

#include <QMetaType>
#include <QVBoxLayout>
#include <QWidget>

// A cell's modes: a plain field, an open cell, a given.
enum class Mode { Plain, NumbersOnly, ReadOnly };
Q_DECLARE_METATYPE(Mode)

// Two edits in a window, so that the focus can arrive from elsewhere.
struct EditWindow
{
    QWidget window;
    forms::TEdit *before = new forms::TEdit(&window);
    forms::TEdit *edit = new forms::TEdit(&window);

    explicit EditWindow(Mode mode = Mode::Plain, const QString &text = {})
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(edit);
        edit->setText(text);
        edit->setNumbersOnly(mode == Mode::NumbersOnly);
        edit->setReadOnly(mode == Mode::ReadOnly);
        window.show();
        before->setFocus();
    }
};
