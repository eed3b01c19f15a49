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

} // namespace
