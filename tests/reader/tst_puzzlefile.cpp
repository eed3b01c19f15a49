// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// readPuzzleFile: the file read in chunks, and no further than it needs.
#include "puzzlefile.h"
#include "readertest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace readertest;

// The file is read in chunks of readChunkSize: a CR LF across the boundary is one break,
// and a long line across several chunks keeps its first nine bytes.
TEST(ReadPuzzleFile, BreakAcrossReadChunks)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    const std::size_t n = puzzle::readChunkSize;
    std::string bytes = "123456789" + std::string(n - 1 - 9, 'y') + "\r\n" + R2 + "\n";
    ASSERT_EQ(bytes[n - 1], '\r');
    ASSERT_EQ(bytes[n], '\n');
    bytes += std::string(3 * n + 5, 'z') + "\r" + R4; // a line over four chunks, lone CR
    writeFile(file, bytes);
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)),
        printable(makeRows({"123456789", R2, "zzzzzzzzz", R4})));
}

TEST(ReadPuzzleFile, FirstLineOfFourMebibytes)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, std::string(4 << 20, '7') + "\n" + joined("\n").substr(10));
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)),
        printable(makeRows({"777777777", R2, R3, R4, R5, R6, R7, R8, R9})));
}

TEST(ReadPuzzleFile, SameFileTwiceGivesSameRows)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\r\n"));
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)), printable(puzzleRows));
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)), printable(puzzleRows));
}

// Reading stops once nine lines are complete: /proc/self/io counts the bytes read().
TEST(ReadPuzzleFile, StopsReadingAfterNineLines)
{
    const auto bytesRead = [] {
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = -1;
        while (io >> key >> value)
            if (key == "rchar:")
                return value;
        return -1LL;
    };
    if (bytesRead() < 0)
        GTEST_SKIP() << "no /proc/self/io";
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\n") + std::string(16 << 20, 'x'));
    const long long before = bytesRead();
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)), printable(puzzleRows));
    const long long after = bytesRead();
    EXPECT_LE(after - before, (long long)(puzzle::readChunkSize) + 4096);

    writeFile(file, R1 + "\x1A" + std::string(16 << 20, 'x'));
    const long long before2 = bytesRead();
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)), printable(makeRows({R1})));
    EXPECT_LE(bytesRead() - before2, (long long)(puzzle::readChunkSize) + 4096);
}

} // namespace
