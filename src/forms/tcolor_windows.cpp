// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The user's own system colours.
#include "forms/tcolor.h"

#include <QApplication>
#include <QPalette>

#include <windows.h>

namespace forms {

// Picks the GetSysColor index for a TColor and converts the answer to a QColor; clDefault returns
// early with the application palette's window colour.
QColor toQColor(TColor color)
{
    // Each enumerator sets an index or returns, so -1 reaches GetSysColor for none of them; a new
    // enumerator needs its own case.
    int index = -1;
    switch (color) {
    case cl3DDkShadow:
        index = COLOR_3DDKSHADOW;
        break;
    case clWindowFrame:
        index = COLOR_WINDOWFRAME;
        break;
    case clBtnHighlight:
        index = COLOR_BTNHIGHLIGHT;
        break;
    case clBtnShadow:
        index = COLOR_BTNSHADOW;
        break;
    case clBtnFace:
        index = COLOR_BTNFACE;
        break;
    case clBtnText:
        index = COLOR_BTNTEXT;
        break;
    case clDefault:
        return QApplication::palette().color(QPalette::Window);
    }
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace forms
