// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tcolor.h"

#include <QApplication>
#include <QPalette>

#include <array>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace forms {

namespace {

// Turns a TColor into a QColor through one table: the matching entry gives the system's colour on
// Windows and its fixed shade elsewhere, while a colour without an entry, such as clDefault, gets
// the application palette's window colour.
struct SystemColor
{
    TColor color;
    int windowsIndex; // for GetSysColor
    QRgb fallback; // Windows' default shade, for desktops without this colour
};

constexpr std::array systemColors {
    SystemColor {cl3DDkShadow, 21, 0x696969},
    SystemColor {clWindowFrame, 6, 0x646464},
    SystemColor {clBtnHighlight, 20, 0xffffff},
    SystemColor {clBtnShadow, 16, 0xa0a0a0},
    SystemColor {clBtnFace, 15, 0xf0f0f0},
    SystemColor {clBtnText, 18, 0x000000},
};

} // namespace

QColor toQColor(TColor color)
{
    for (const SystemColor &entry : systemColors) {
        if (entry.color != color)
            continue;
#ifdef Q_OS_WIN
        // COLORREF keeps red in the lowest byte, QRgb blue, so the channels are taken out one by
        // one.
        const COLORREF c = GetSysColor(entry.windowsIndex);
        return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
#else
        return QColor::fromRgb(entry.fallback);
#endif
    }
    return QApplication::palette().color(QPalette::Window);
}

} // namespace forms
