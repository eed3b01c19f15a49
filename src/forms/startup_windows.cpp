// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/startup.h"
#include "forms/startupplatform.h"

#include <QByteArray>

#include <cwchar>
#include <utility>
#include <windows.h>

namespace forms {

PlatformChoice choosePlatform()
{
    // The program declares itself not DPI-aware; Qt would otherwise make the process aware.
    return {QStringLiteral("windows:dpiawareness=0"), QStringLiteral("windows:dpiawareness=0"), {}};
}

// A program without a console starts without standard streams, and writes to them go nowhere.
void openClosedStandardDescriptors()
{
}

// Handles have no per-process limit that a window's start could meet.
QString startupShortage()
{
    return {};
}

namespace {

HHOOK g_dialogHook = nullptr;

LRESULT CALLBACK refuseDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    wchar_t name[8] = {};
    if (code == HCBT_CREATEWND && GetClassNameW(reinterpret_cast<HWND>(wParam), name, 8) != 0
        && std::wcscmp(name, L"#32770") == 0)
        return 1; // the window is not created
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

// A release build of Qt that finds no usable platform plugin shows a message box of its own
// before its fatal error (unless the process has a console) and waits for a click. The start-up
// failure is reported as on every system instead: while the hook lives, no dialog (the window
// class of a message box) can be created on this thread.
void refuseStartupDialogs()
{
    g_dialogHook = SetWindowsHookExW(WH_CBT, refuseDialogs, nullptr, GetCurrentThreadId());
}

void allowStartupDialogs()
{
    if (g_dialogHook)
        UnhookWindowsHookEx(std::exchange(g_dialogHook, nullptr));
}

} // namespace forms
