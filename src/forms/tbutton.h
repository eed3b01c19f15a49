// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QPushButton>

#include <functional>

namespace forms {

// A push button whose click runs OnClick; an exception that escapes it reaches the
// application's error report instead of unwinding through Qt. Space and Enter press it while it
// has the focus.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TButton(QWidget *parent = nullptr);

    std::function<void()> OnClick;
};

} // namespace forms
