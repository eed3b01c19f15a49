// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The four line rules (RowSplitter, and readPuzzleFile on the same bytes) and the check for
// full rows.
#include "puzzlefile.h"
#include "readertest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace readertest;
using puzzle::FileError;
using puzzle::Rows;

// The byte fixtures: bytes of a file, the rows they give, and whether the splitter is done
// after them (nine lines complete or 0x1A seen).

struct Fixture
{
    const char *name;
    std::string bytes;
    Rows rows;
    bool done;
};

std::vector<Fixture> fixtures()
{
    using namespace std::string_literals;
    const std::string longLine = "123456789" + std::string(291, 'x'); // 300 bytes
    return {
        {"LineFeed", joined("\n"), puzzleRows, true},
        {"CarriageReturnLineFeed", joined("\r\n"), puzzleRows, true},
        {"LoneCarriageReturn", joined("\r"), puzzleRows, true},
        {"MixedBreaks",
            R1 + "\r\n" + R2 + "\n" + R3 + "\r" + R4 + "\r\n" + R5 + "\r" + R6 + "\n" + R7 + "\n"
                + R8 + "\r" + R9 + "\r\n",
            puzzleRows, true},
        {"LineFeedCarriageReturnIsTwoBreaks", R1 + "\n\r" + R2 + "\n" + R3 + "\n\r" + R4,
            makeRows({R1, "", R2, R3, "", R4}), false},
        {"CarriageReturnCarriageReturnLineFeed", R1 + "\r\r\n" + R2, makeRows({R1, "", R2}), false},
        {"TwoLineFeedsAfterCarriageReturn", R1 + "\r\n\n" + R2, makeRows({R1, "", R2}), false},
        {"SubInsideFifthLine",
            R1 + "\n" + R2 + "\n" + R3 + "\n" + R4 + "\n" + "4..8" + "\x1A" + ".3..1\n" + R6 + "\n",
            makeRows({R1, R2, R3, R4, "4..8"}), true},
        {"SubInsideNinthLine", joined("\n", false).substr(0, 8 * 10 + 4) + "\x1A" + "9\n",
            makeRows({R1, R2, R3, R4, R5, R6, R7, R8, R9.substr(0, 4)}), true},
        {"SubRightAfterNinthLineText", joined("\n", false) + "\x1A" + "junk\n", puzzleRows, true},
        {"SubAfterNinthLineBreak", joined("\n") + "\x1A" + "junk\n", puzzleRows, true},
        {"SubAfterNinthCarriageReturn", joined("\r") + "\x1A", puzzleRows, true},
        {"SubFirstByte", "\x1A"s + joined("\n"), Rows {}, true},
        {"SubAfterCarriageReturn", R1 + "\r\x1A\n" + R2, makeRows({R1}), true},
        {"SubAtStartOfLine", R1 + "\n" + R2 + "\n\x1A" + R3, makeRows({R1, R2}), true},
        {"Utf8ByteOrderMark",
            "\xEF\xBB\xBF"
            "534678\n"
                + R2 + "\n",
            makeRows({"\xEF\xBB\xBF"
                      "534678",
                R2}),
            false},
        {"Utf8ByteOrderMarkAlone", "\xEF\xBB\xBF", makeRows({"\xEF\xBB\xBF"}), false},
        {"LineOf300Bytes", longLine + "\n" + R2 + "\r\n", makeRows({"123456789", R2}), false},
        {"LongLineThenCarriageReturnLineFeed", "1234567890abc\r\n" + R2,
            makeRows({"123456789", R2}), false},
        {"LongLineWithSubAfterNinthByte", "1234567890\x1A" + R2, makeRows({"123456789"}), true},
        {"LinesAfterTheNinth", joined("\n") + "999999999\n" + "888888888\r\n\x1A", puzzleRows,
            true},
        {"LinesAfterTheNinthCrLf", joined("\r\n") + "999999999\r\n", puzzleRows, true},
        {"LastLineWithoutBreak", joined("\n", false), puzzleRows, false},
        {"LastLineWithoutBreakCr", joined("\r", false), puzzleRows, false},
        {"ShortRows", "12345\n\n1234567\r\n123456789",
            makeRows({"12345", "", "1234567", "123456789"}), false},
        {"FewerThanNineLines", R1 + "\n" + R2 + "\n", makeRows({R1, R2}), false},
        {"EmptyFile", "", Rows {}, false},
        {"OnlyLineFeed", "\n", Rows {}, false},
        {"OnlyCarriageReturn", "\r", Rows {}, false},
        {"NineEmptyLines", "\n\n\n\n\n\n\n\n\n", Rows {}, true},
        {"NineEmptyCrLfLines", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n9", Rows {}, true},
        {"ControlAndHighBytesPassUnchanged",
            "\t0a \x01\xE8\xFF\x7F"
            "1\n"
                + R2,
            makeRows({"\t0a \x01\xE8\xFF\x7F"
                      "1",
                R2}),
            false},
        {"NulBytes", std::string(9, '\0') + "\n" + std::string(12, '\0'),
            makeRows({std::string(9, '\0'), std::string(9, '\0')}), false},
    };
}

void PrintTo(const Fixture &f, std::ostream *os)
{
    *os << f.name;
}

class Lines : public testing::TestWithParam<Fixture>
{
};

// Every chunk size from 1 to the whole input, with empty chunks between, and the splitter
// reused through finish().
TEST_P(Lines, RowSplitterInEveryChunkSize)
{
    const Fixture &f = GetParam();
    puzzle::RowSplitter splitter;
    const std::size_t maxChunk = std::max<std::size_t>(1, f.bytes.size());
    for (std::size_t chunk = 1; chunk <= maxChunk; ++chunk) {
        SCOPED_TRACE("chunk size " + std::to_string(chunk));
        for (std::size_t at = 0; at < f.bytes.size(); at += chunk) {
            splitter.feed(std::string_view(f.bytes).substr(at, chunk));
            splitter.feed({});
        }
        EXPECT_EQ(splitter.done(), f.done);
        const Rows rows = splitter.finish();
        EXPECT_EQ(printable(rows), printable(f.rows));
        EXPECT_FALSE(splitter.done()) << "finish() resets the splitter";
    }
}

TEST_P(Lines, ReadPuzzleFile)
{
    const Fixture &f = GetParam();
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, f.bytes);
    Rows rows;
    ASSERT_NO_THROW(rows = puzzle::readPuzzleFile(file));
    EXPECT_EQ(printable(rows), printable(f.rows));
    for (const auto &row : rows)
        EXPECT_LE(row.size(), std::size_t(puzzle::columnCount));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Lines, testing::ValuesIn(fixtures()),
    [](const testing::TestParamInfo<Fixture> &info) { return info.param.name; });

TEST(RowSplitter, IgnoresBytesAfterDone)
{
    puzzle::RowSplitter splitter;
    splitter.feed(joined("\n"));
    ASSERT_TRUE(splitter.done());
    splitter.feed("XXXXXXXXX\n");
    EXPECT_EQ(printable(splitter.finish()), printable(puzzleRows));

    splitter.feed(R1 + "\x1A");
    ASSERT_TRUE(splitter.done());
    splitter.feed("\n" + R2);
    EXPECT_EQ(printable(splitter.finish()), printable(makeRows({R1})));
}

TEST(RowSplitter, NinthCarriageReturnAtChunkEndIsDone)
{
    puzzle::RowSplitter splitter;
    splitter.feed(joined("\r"));
    EXPECT_TRUE(splitter.done());
}

TEST(RowSplitter, FinishWithoutInput)
{
    puzzle::RowSplitter splitter;
    EXPECT_EQ(printable(splitter.finish()), printable(Rows {}));
}

// requireFullRows

TEST(RequireFullRows, FullRowsPass)
{
    EXPECT_NO_THROW(puzzle::requireFullRows(puzzleRows));
    Rows longer = puzzleRows;
    longer[8] += "extra";
    EXPECT_NO_THROW(puzzle::requireFullRows(longer));
}

std::string requireFullRowsMessage(const Rows &rows)
{
    try {
        puzzle::requireFullRows(rows);
        return "<no error>";
    } catch (const FileError &e) {
        return e.what();
    }
}

TEST(RequireFullRows, NamesFirstShortRow)
{
    EXPECT_EQ(requireFullRowsMessage(Rows {}), "Row 1 has 0 squares instead of 9");
    Rows rows = puzzleRows;
    rows[4] = "12345678";
    EXPECT_EQ(requireFullRowsMessage(rows), "Row 5 has 8 squares instead of 9");
    rows[7] = "";
    EXPECT_EQ(requireFullRowsMessage(rows), "Row 5 has 8 squares instead of 9");
    rows[4] = R5;
    EXPECT_EQ(requireFullRowsMessage(rows), "Row 8 has 0 squares instead of 9");
    rows = puzzleRows;
    rows[8] = "1";
    EXPECT_EQ(requireFullRowsMessage(rows), "Row 9 has 1 square instead of 9");
    rows[2] = "12";
    EXPECT_EQ(requireFullRowsMessage(rows), "Row 3 has 2 squares instead of 9");
}

TEST(RequireFullRows, OnWhatTheReaderYields)
{
    puzzle::RowSplitter splitter;
    splitter.feed(R1 + "\n" + R2 + "\n" + "12\x1A" + "3456789\n");
    EXPECT_EQ(requireFullRowsMessage(splitter.finish()), "Row 3 has 2 squares instead of 9");
}

} // namespace
