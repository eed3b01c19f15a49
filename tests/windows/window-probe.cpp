// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// Reads a top-level window's state from the Windows side, where X cannot see it (in a Wine
// virtual desktop every window is drawn into one X window), and sends it system commands.
// Used by scripts/check-wine-window.sh. A console program, built with MinGW-w64 -municode.
//
//   window-probe wait TITLE SECONDS     exit 0 once a visible window TITLE exists
//   window-probe gone TITLE SECONDS     exit 0 once no visible window TITLE exists
//   window-probe info TITLE             key=value lines (see info())
//   window-probe settle TITLE SECONDS   info once the window's place, size and state have not
//                                       changed for half a second
//   window-probe command TITLE maximize|minimize|restore|close
//                                       posts WM_SYSCOMMAND, as the caption buttons do
//   window-probe texts TITLE            the texts of the window's visible controls, one a line
//   window-probe click TITLE ID         clicks the window's button with that control id
//   window-probe clipboard              the clipboard's text
//   window-probe clear-clipboard        empties the clipboard
//   window-probe syscolor INDEX         GetSysColor(INDEX) as RRGGBB
//   window-probe bitmap-faces           the font families GDI offers that have a character map
//                                       but no outline metrics, one a line
//
// A TITLE that ends with * stands for every title that begins with what comes before it.
// Exit status 0 on success, 1 when the window is not found in time, 2 on a usage error.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <set>
#include <string>

namespace {

struct Search
{
    const wchar_t *title;
    HWND found;
};

std::wstring titleOf(HWND hwnd)
{
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, int(sizeof text / sizeof *text));
    return text;
}

BOOL CALLBACK matchTitle(HWND hwnd, LPARAM parameter)
{
    auto *search = reinterpret_cast<Search *>(parameter);
    const std::wstring title = titleOf(hwnd);
    const std::wstring wanted = search->title;
    const bool prefix = !wanted.empty() && wanted.back() == L'*';
    if (IsWindowVisible(hwnd)
        && (prefix ? title.starts_with(wanted.substr(0, wanted.size() - 1)) : title == wanted)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND findWindow(const wchar_t *title)
{
    Search search {title, nullptr};
    EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls every 50 ms until the window is there (or gone) or the seconds have passed.
bool waitFor(const wchar_t *title, double seconds, bool present)
{
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(seconds * 1000);
    for (;;) {
        if ((findWindow(title) != nullptr) == present)
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(50);
    }
}

std::string utf8(const std::wstring &text)
{
    const int n = WideCharToMultiByte(
        CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

void info(HWND hwnd)
{
    RECT window {}, client {};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin {0, 0};
    ClientToScreen(hwnd, &origin);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const HWND owner = GetWindow(hwnd, GW_OWNER);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    std::printf("window=%ld,%ld,%ld,%ld\n", window.left, window.top, window.right, window.bottom);
    std::printf("client=%ldx%ld\n", client.right - client.left, client.bottom - client.top);
    std::printf("client-origin=%ld,%ld\n", origin.x, origin.y);
    std::printf("style=0x%08llx\n", static_cast<unsigned long long>(style));
    std::printf("thickframe=%d\n", (style & WS_THICKFRAME) != 0);
    std::printf("minimizebox=%d\n", (style & WS_MINIMIZEBOX) != 0);
    std::printf("maximizebox=%d\n", (style & WS_MAXIMIZEBOX) != 0);
    std::printf("sysmenu=%d\n", (style & WS_SYSMENU) != 0);
    std::printf("state=%s\n",
        IsZoomed(hwnd)       ? "maximized"
            : IsIconic(hwnd) ? "minimized"
                             : "normal");
    std::printf("enabled=%d\n", IsWindowEnabled(hwnd) != FALSE);
    std::printf("owner=%s\n", owner ? utf8(titleOf(owner)).c_str() : "");
    std::printf("pid=%lu\n", pid);
}

struct Placement
{
    RECT window;
    RECT client;
    bool zoomed;
    bool iconic;

    static Placement of(HWND hwnd)
    {
        Placement p {};
        GetWindowRect(hwnd, &p.window);
        GetClientRect(hwnd, &p.client);
        p.zoomed = IsZoomed(hwnd) != FALSE;
        p.iconic = IsIconic(hwnd) != FALSE;
        return p;
    }
    bool operator==(const Placement &o) const
    {
        return EqualRect(&window, &o.window) && EqualRect(&client, &o.client) && zoomed == o.zoomed
            && iconic == o.iconic;
    }
};

// Polled here rather than by the caller: a Wine process per look is slow on a busy machine.
HWND settled(const wchar_t *title, double seconds)
{
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(seconds * 1000);
    HWND last = nullptr;
    Placement placement {};
    ULONGLONG since = 0;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (const HWND hwnd = findWindow(title)) {
            const Placement current = Placement::of(hwnd);
            if (hwnd != last || !(current == placement)) {
                last = hwnd;
                placement = current;
                since = now;
            } else if (now - since >= 500) {
                return hwnd;
            }
        } else {
            last = nullptr;
        }
        if (now >= deadline)
            return nullptr;
        Sleep(50);
    }
}

int command(HWND hwnd, const std::wstring &name)
{
    WPARAM code = 0;
    if (name == L"maximize")
        code = SC_MAXIMIZE;
    else if (name == L"minimize")
        code = SC_MINIMIZE;
    else if (name == L"restore")
        code = SC_RESTORE;
    else if (name == L"close")
        code = SC_CLOSE;
    else
        return 2;
    return PostMessageW(hwnd, WM_SYSCOMMAND, code, 0) ? 0 : 1;
}

// By WM_GETTEXT: GetWindowText gives only the caption of another process's window, not the
// text of its edit controls (an installer's licence page).
BOOL CALLBACK printText(HWND hwnd, LPARAM)
{
    if (IsWindowVisible(hwnd)) {
        static wchar_t text[16384];
        DWORD_PTR n = 0;
        if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, sizeof text / sizeof *text,
                reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &n))
            n = 0;
        if (n != 0)
            std::printf("%s\n", utf8(std::wstring(text, n)).c_str());
    }
    return TRUE;
}

// Posted, so that a click that ends the program does not leave the probe waiting.
int click(HWND hwnd, int id)
{
    const HWND button = GetDlgItem(hwnd, id);
    return button && IsWindowEnabled(button) && PostMessageW(button, BM_CLICK, 0, 0) ? 0 : 1;
}

int clearClipboard()
{
    if (!OpenClipboard(nullptr))
        return 1;
    const bool emptied = EmptyClipboard() != FALSE;
    CloseClipboard();
    return emptied ? 0 : 1;
}

int clipboard()
{
    if (!OpenClipboard(nullptr))
        return 1;
    int status = 1;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *text = static_cast<const wchar_t *>(GlobalLock(data))) {
            std::fputs(utf8(text).c_str(), stdout);
            GlobalUnlock(data);
            status = 0;
        }
    }
    CloseClipboard();
    return status;
}

BOOL CALLBACK collectFamily(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM parameter)
{
    if (font->lfFaceName[0] != L'@')
        reinterpret_cast<std::set<std::wstring> *>(parameter)->insert(font->lfFaceName);
    return TRUE;
}

// The faces that Qt 6.4's Windows font engine cannot load safely: it reads their outline metrics
// unchecked once it has found a character map.
int bitmapFaces()
{
    const HDC dc = GetDC(nullptr);
    LOGFONTW all {};
    all.lfCharSet = DEFAULT_CHARSET;
    std::set<std::wstring> families;
    EnumFontFamiliesExW(dc, &all, collectFamily, reinterpret_cast<LPARAM>(&families), 0);
    for (const std::wstring &family : families) {
        LOGFONTW request {};
        request.lfHeight = -37;
        request.lfCharSet = DEFAULT_CHARSET;
        wcsncpy(request.lfFaceName, family.c_str(), LF_FACESIZE - 1);
        const HFONT font = CreateFontIndirectW(&request);
        const HGDIOBJ previous = SelectObject(dc, font);
        constexpr DWORD cmapTag = 'c' | 'm' << 8 | 'a' << 16 | DWORD('p') << 24;
        if (GetFontData(dc, cmapTag, 0, nullptr, 0) != GDI_ERROR
            && GetOutlineTextMetricsW(dc, 0, nullptr) == 0)
            std::printf("%s\n", utf8(family).c_str());
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring verb = argc > 1 ? argv[1] : L"";
    if (verb == L"clipboard" && argc == 2)
        return clipboard();
    if (verb == L"clear-clipboard" && argc == 2)
        return clearClipboard();
    if (verb == L"bitmap-faces" && argc == 2)
        return bitmapFaces();
    if (verb == L"syscolor" && argc == 3) {
        const COLORREF c = GetSysColor(int(std::wcstol(argv[2], nullptr, 10)));
        std::printf("%02x%02x%02x\n", GetRValue(c), GetGValue(c), GetBValue(c));
        return 0;
    }
    if ((verb == L"wait" || verb == L"gone") && argc == 4)
        return waitFor(argv[2], std::wcstod(argv[3], nullptr), verb == L"wait") ? 0 : 1;
    if (verb == L"settle" && argc == 4) {
        const HWND hwnd = settled(argv[2], std::wcstod(argv[3], nullptr));
        if (!hwnd)
            return 1;
        info(hwnd);
        return 0;
    }
    if (((verb == L"info" || verb == L"texts") && argc == 3)
        || ((verb == L"command" || verb == L"click") && argc == 4)) {
        const HWND hwnd = findWindow(argv[2]);
        if (!hwnd) {
            std::fprintf(stderr, "window-probe: no visible window \"%s\"\n", utf8(argv[2]).c_str());
            return 1;
        }
        if (verb == L"info") {
            info(hwnd);
            return 0;
        }
        if (verb == L"texts") {
            EnumChildWindows(hwnd, printText, 0);
            return 0;
        }
        if (verb == L"click")
            return click(hwnd, int(std::wcstol(argv[3], nullptr, 10)));
        return command(hwnd, argv[3]);
    }
    std::fputs("usage: window-probe wait|gone|settle TITLE SECONDS | info|texts TITLE | command "
               "TITLE maximize|minimize|restore|close | click TITLE ID | clipboard | "
               "clear-clipboard | syscolor INDEX | bitmap-faces\n",
        stderr);
    return 2;
}
