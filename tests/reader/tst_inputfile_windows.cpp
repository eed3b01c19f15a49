// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The Windows open (inputfile_windows.cpp) from within this process; tst_windows_open.cpp
// adds the cases that need another process.
#include "inputfile.h"
#include "puzzlefile.h"
#include "readertest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <windows.h>

namespace {

using namespace readertest;

// The open errors that have words of the program's own, whatever the system calls them.
TEST(ReadErrors, OpenErrorsWithTheirOwnWords)
{
    struct Case
    {
        unsigned long error;
        const char *message;
    };
    const Case cases[] = {{2, "File not found"}, {3, "File not found"}, {5, "Access denied"},
        {32, "Access denied"}, {4, "Too many open files"}};
    for (const Case &c : cases)
        EXPECT_EQ(puzzle::detail::openErrorMessage(c.error), c.message) << "error " << c.error;
}

TEST(ReadErrors, HeldOpenForWriting)
{
    // Any handle with write access makes our FILE_SHARE_READ open fail with a sharing
    // violation (error 32), another program's or this one's alike.
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\r\n"));
    HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(errorOf(file), "Access denied");
    CloseHandle(writer);
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)), printable(puzzleRows));
}

TEST(ReadErrors, WhileReadOthersMayReadButNotWrite)
{
    // Checked from a reader that opens the file the same way: a second reader is fine.
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\r\n"));
    HANDLE reader = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)), printable(puzzleRows));
    HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE) << "our share mode lets no writer in";
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    CloseHandle(reader);
}

TEST(ReadErrors, DeviceIsRefused)
{
    EXPECT_EQ(errorOf("NUL"), "Access denied");
}

TEST(ReadPuzzleFile, FileIsReleased)
{
    // After the read an exclusive open succeeds: no handle of ours is left on the file.
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\r\n"));
    (void)puzzle::readPuzzleFile(file);
    HANDLE exclusive = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE);
    if (exclusive != INVALID_HANDLE_VALUE)
        CloseHandle(exclusive);
}

// The system's texts for other errors: Windows has them in UTF-16, the report takes UTF-8.
// Texts in languages other than English are not ASCII, so a conversion through the local
// code page garbles them.

// FormatMessageW's own text, or empty.
std::wstring systemText(DWORD error, LANGID language)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring result(text != nullptr ? text : L"", n);
    LocalFree(text);
    return result;
}

// Strict UTF-8 to UTF-16; "<not UTF-8>" for malformed bytes.
std::wstring fromUtf8(const std::string &bytes)
{
    if (bytes.empty())
        return {};
    const int n = MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n <= 0)
        return L"<not UTF-8>";
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), wide.data(), n);
    return wide;
}

// The message is the system's text in UTF-8, cut only of its trailing full stop and line break.
testing::AssertionResult isTextOf(const std::string &message, const std::wstring &text)
{
    const std::wstring got = fromUtf8(message);
    if (!got.empty() && text.compare(0, got.size(), got) == 0
        && text.find_first_not_of(L". \r\n", got.size()) == std::wstring::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "message \"" << message << "\" is not the system's text";
}

TEST(ReadErrors, SystemTextsInOtherLanguagesArriveIntact)
{
    int notAscii = 0;
    for (const LANGID language : {MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT),
             MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT), MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT),
             MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)}) {
        for (const DWORD error : {DWORD(ERROR_INVALID_HANDLE), DWORD(ERROR_NOT_ENOUGH_MEMORY),
                 DWORD(ERROR_WRITE_PROTECT), DWORD(ERROR_CRC), DWORD(ERROR_HANDLE_DISK_FULL)}) {
            const std::wstring text = systemText(error, language);
            if (text.empty())
                continue; // this system has no text in that language
            for (const wchar_t c : text)
                notAscii += c > 0x7F;
            EXPECT_TRUE(isTextOf(puzzle::detail::windowsMessage(error, language), text))
                << "language " << language << ", error " << error;
        }
    }
    ASSERT_GT(notAscii, 0) << "no system text in these languages is other than ASCII here";
}

TEST(ReadErrors, OtherErrorsGiveTheSystemsEnglishText)
{
    const std::wstring text
        = systemText(ERROR_INVALID_HANDLE, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(isTextOf(puzzle::detail::openErrorMessage(ERROR_INVALID_HANDLE), text));
    // An application's own code (bit 29), for which the system has no text.
    EXPECT_EQ(puzzle::detail::openErrorMessage(0x20001234), "System error 536875572");
}

} // namespace
