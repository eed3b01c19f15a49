// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QColor>
#include <QObject>

namespace forms {
Q_NAMESPACE

// System colours by name, so that a layout description can ask for "the dark 3-D shadow"
// and get the user's colour on Windows and Windows' default shade elsewhere.
enum TColor {
    clDefault,
    cl3DDkShadow,
    clWindowFrame,
    clBtnHighlight,
    clBtnShadow,
    clBtnFace,
    clBtnText,
};
Q_ENUM_NS(TColor)

QColor toQColor(TColor color);

} // namespace forms
