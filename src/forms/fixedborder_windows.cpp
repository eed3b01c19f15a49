// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// bsSingle on Windows: the thin dialog frame, which has no sizing border, with the maximise box.
#include "forms/fixedborder.h"
#include "forms/tform.h"

#include <QGuiApplication>

#include <windows.h>

namespace forms {

void prepareSingleBorder(TForm &form)
{
    // With this hint Qt creates the window with the thin dialog frame and places that frame
    // itself. Taking the sizing frame away after creation would resize the frame around the
    // client area and leave the window off its place. The hint also drops the maximise box,
    // which holdSingleBorder() puts back.
    form.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
}

void holdSingleBorder(TForm &form)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    // The maximise box changes no frame size.
    const auto hwnd = reinterpret_cast<HWND>(form.winId());
    SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_MAXIMIZEBOX);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Qt places the frame off to the left by the width of the invisible sizing border of
    // Windows 10, which a frame without sizing border does not have. Placed again through Qt,
    // by the client area, before Qt shows the window where it has it.
    if (form.testAttribute(Qt::WA_Moved)) {
        RECT frame {};
        POINT client {0, 0};
        GetWindowRect(hwnd, &frame);
        ClientToScreen(hwnd, &client);
        form.setGeometry(QRect(
            form.position() + QPoint(client.x - frame.left, client.y - frame.top), form.size()));
    }
}

} // namespace forms
