// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// Desktops without these colours get Windows' default shades.
#include "forms/tcolor.h"

#include <QApplication>
#include <QPalette>

namespace forms {

QColor toQColor(TColor color)
{
    switch (color) {
    case cl3DDkShadow:
        return QColor::fromRgb(0x696969);
    case clWindowFrame:
        return QColor::fromRgb(0x646464);
    case clBtnHighlight:
        return QColor::fromRgb(0xffffff);
    case clBtnShadow:
        return QColor::fromRgb(0xa0a0a0);
    case clBtnFace:
        return QColor::fromRgb(0xf0f0f0);
    case clBtnText:
        return QColor::fromRgb(0x000000);
    case clDefault:
        break;
    }
    return QApplication::palette().color(QPalette::Window);
}

} // namespace forms
