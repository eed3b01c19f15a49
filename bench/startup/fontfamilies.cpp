// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers

// The number of font families that GDI enumerates, as Qt's font database asks for them: what
// a Windows program, under Wine too, really sees, whatever fontconfig lists on the host.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

int CALLBACK collectFamily(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM families)
{
    // "@Name" is the vertical variant of a family, not a family of its own.
    if (font->lfFaceName[0] != L'@')
        reinterpret_cast<std::set<std::wstring> *>(families)->insert(font->lfFaceName);
    return TRUE;
}

} // namespace

int main()
{
    const HDC dc = GetDC(nullptr);
    LOGFONTW all {};
    all.lfCharSet = DEFAULT_CHARSET;
    std::set<std::wstring> families;
    EnumFontFamiliesExW(dc, &all, collectFamily, reinterpret_cast<LPARAM>(&families), 0);
    ReleaseDC(nullptr, dc);
    std::printf("%zu\n", families.size());
    return families.empty() ? 1 : 0;
}
