// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The four line rules (RowSplitter, and readPuzzleFile on the same bytes) and the check for
// full rows.
#include "puzzlefile.h"
#include "readertest.h"

#include <QTest>

#include <algorithm>
#include <string>

namespace {

using namespace readertest;
using puzzle::FileError;
using puzzle::Rows;

// Turns the outcome of the check into a string, so that passing and throwing can both be compared
// with QCOMPARE. Only FileError is caught; any other exception leaves the function.
std::string requireFullRowsMessage(const Rows &rows)
{
    try {
        puzzle::requireFullRows(rows);
        return "<no error>";
    } catch (const FileError &e) {
        return e.what();
    }
}

} // namespace

// One set of byte fixtures drives two tests: RowSplitter fed directly in chunks, and
// readPuzzleFile on a file holding the same bytes. The remaining slots pin down which row
// requireFullRows names and in what words.
class TestRowSplitter : public QObject
{
    Q_OBJECT

    // The byte fixtures: bytes of a file, the rows they give, and whether the splitter is
    // done after them (nine lines complete or 0x1A seen). Fed in every chunk size, a row
    // whose splitter is done before its last byte also shows that the bytes fed after that
    // are ignored, and one chunk of the whole input shows the state at the chunk's end.
    static void lineFixtures()
    {
        using namespace std::string_literals;
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<bool>("done");
        // The values are streamed in the order of the addColumn calls above, and their types must
        // match those columns.
        const auto row = [](const char *name, const std::string &bytes, const Rows &rows,
                             bool done) { QTest::newRow(name) << bytes << rows << done; };
        const std::string longLine = "123456789" + std::string(291, 'x'); // 300 bytes

        row("lf", joined("\n"), puzzleRows, true);
        row("crlf", joined("\r\n"), puzzleRows, true);
        // The ninth CR ends the text: done at once, without a next byte that could be an LF.
        row("lone cr", joined("\r"), puzzleRows, true);
        row("mixed breaks",
            R1 + "\r\n" + R2 + "\n" + R3 + "\r" + R4 + "\r\n" + R5 + "\r" + R6 + "\n" + R7 + "\n"
                + R8 + "\r" + R9 + "\r\n",
            puzzleRows, true);
        // The LF ends R1 and the CR after it ends an empty line, as only CR followed by LF counts
        // as one break.
        row("lf cr is two breaks", R1 + "\n\r" + R2 + "\n" + R3 + "\n\r" + R4,
            makeRows({R1, "", R2, R3, "", R4}), false);
        // The first CR ends R1; the second one pairs with the LF and ends an empty line.
        row("cr cr lf", R1 + "\r\r\n" + R2, makeRows({R1, "", R2}), false);
        row("two lf after cr", R1 + "\r\n\n" + R2, makeRows({R1, "", R2}), false);
        row("ctrl-z inside line 5",
            R1 + "\n" + R2 + "\n" + R3 + "\n" + R4 + "\n" + "4..8" + "\x1A" + ".3..1\n" + R6 + "\n",
            makeRows({R1, R2, R3, R4, "4..8"}), true);
        row("ctrl-z inside line 9", joined("\n", false).substr(0, 8 * 10 + 4) + "\x1A" + "9\n",
            makeRows({R1, R2, R3, R4, R5, R6, R7, R8, R9.substr(0, 4)}), true);
        row("ctrl-z right after the text of line 9", joined("\n", false) + "\x1A" + "junk\n",
            puzzleRows, true);
        row("ctrl-z after the break of line 9", joined("\n") + "\x1A" + "junk\n", puzzleRows, true);
        row("ctrl-z after the cr of line 9", joined("\r") + "\x1A", puzzleRows, true);
        row("ctrl-z first byte", "\x1A"s + joined("\n"), Rows {}, true);
        row("ctrl-z right after the text of line 1", R1 + "\x1A\n" + R2, makeRows({R1}), true);
        row("ctrl-z after cr", R1 + "\r\x1A\n" + R2, makeRows({R1}), true);
        row("ctrl-z at the start of a line", R1 + "\n" + R2 + "\n\x1A" + R3, makeRows({R1, R2}),
            true);
        // The mark is not stripped: its three bytes count towards the nine, which leaves room for
        // six digits. The literal is split because a hex escape would otherwise take in the digits
        // after it.
        row("utf-8 byte order mark",
            "\xEF\xBB\xBF"
            "534678\n"
                + R2 + "\n",
            makeRows({"\xEF\xBB\xBF"
                      "534678",
                R2}),
            false);
        row("utf-8 byte order mark alone", "\xEF\xBB\xBF", makeRows({"\xEF\xBB\xBF"}), false);
        row("line of 300 bytes", longLine + "\n" + R2 + "\r\n", makeRows({"123456789", R2}), false);
        row("long line, then crlf", "1234567890abc\r\n" + R2, makeRows({"123456789", R2}), false);
        // The 0x1A stands behind a tenth byte, in the part of the line that is dropped, and must
        // still end the text there.
        row("long line, ctrl-z after its ninth byte", "1234567890\x1A" + R2,
            makeRows({"123456789"}), true);
        row("lines after the ninth", joined("\n") + "999999999\n" + "888888888\r\n\x1A", puzzleRows,
            true);
        row("lines after the ninth, crlf", joined("\r\n") + "999999999\r\n", puzzleRows, true);
        // Without a ninth break the splitter is not done, yet finish() must still deliver the
        // unfinished ninth line.
        row("last line without break", joined("\n", false), puzzleRows, false);
        row("last line without break, cr", joined("\r", false), puzzleRows, false);
        row("short rows", "12345\n\n1234567\r\n123456789",
            makeRows({"12345", "", "1234567", "123456789"}), false);
        row("fewer than nine lines", R1 + "\n" + R2 + "\n", makeRows({R1, R2}), false);
        row("empty file", "", Rows {}, false); // finish() without a byte fed
        // An empty line and a line that never came look alike in the result: this input, the empty
        // file and nine empty lines all expect Rows {}. Only the done flag tells nine empty lines
        // apart.
        row("only lf", "\n", Rows {}, false);
        row("only cr", "\r", Rows {}, false);
        row("nine empty lines", "\n\n\n\n\n\n\n\n\n", Rows {}, true);
        row("nine empty crlf lines", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n9", Rows {}, true);
        row("control and high bytes pass unchanged",
            "\t0a \x01\xE8\xFF\x7F"
            "1\n"
                + R2,
            makeRows({"\t0a \x01\xE8\xFF\x7F"
                      "1",
                R2}),
            false);
        // Built with a count, since a plain literal would end at its first NUL. The second line is
        // cut from twelve bytes to nine.
        row("nul bytes", std::string(9, '\0') + "\n" + std::string(12, '\0'),
            makeRows({std::string(9, '\0'), std::string(9, '\0')}), false);
    }

private slots:
    void rowSplitterInEveryChunkSize_data() { lineFixtures(); }

    // Every chunk size from 1 to the whole input, with empty chunks between, and the
    // splitter reused through finish().
    void rowSplitterInEveryChunkSize()
    {
        QFETCH(std::string, bytes);
        QFETCH(Rows, rows);
        QFETCH(bool, done);
        // The chunk size is part of what is compared, so that a failure names it.
        const auto state = [](std::size_t chunk, bool isDone, const Rows &result) {
            return "chunk size " + std::to_string(chunk) + (isDone ? ", done: " : ", not done: ")
                + printable(result);
        };
        // One splitter serves all chunk sizes, so anything that finish() left behind would spoil
        // the next round.
        puzzle::RowSplitter splitter;
        // The lower bound of 1 gives empty input one round, in which nothing is fed before
        // finish().
        const std::size_t maxChunk = std::max<std::size_t>(1, bytes.size());
        for (std::size_t chunk = 1; chunk <= maxChunk; ++chunk) {
            for (std::size_t at = 0; at < bytes.size(); at += chunk) {
                splitter.feed(std::string_view(bytes).substr(at, chunk));
                // With chunks of one byte this falls between the CR and LF of a pair, so an empty
                // feed must not make the splitter forget the CR.
                splitter.feed({});
            }
            // Read before finish(), which resets the flag; inside one QCOMPARE the order of the
            // two calls would not be certain.
            const bool isDone = splitter.done();
            QCOMPARE(state(chunk, isDone, splitter.finish()), state(chunk, done, rows));
            QVERIFY2(!splitter.done(), "finish() resets the splitter");
        }
    }

    void readPuzzleFile_data() { lineFixtures(); }

    // The done column is not fetched here, because readPuzzleFile returns only the rows.
    void readPuzzleFile()
    {
        QFETCH(std::string, bytes);
        QFETCH(Rows, rows);
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        QVERIFY(writeFile(file, bytes));
        Rows read;
        try {
            read = puzzle::readPuzzleFile(file);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QCOMPARE(printable(read), printable(rows));
        for (const auto &row : read)
            QVERIFY(row.size() <= std::size_t(puzzle::columnCount));
    }

    void requireFullRowsPassesFullRows()
    {
        QCOMPARE(requireFullRowsMessage(puzzleRows), "<no error>");
        Rows longer = puzzleRows;
        // Nine squares are a minimum for this check: a longer row passes too.
        longer[8] += "extra";
        QCOMPARE(requireFullRowsMessage(longer), "<no error>");
    }

    void requireFullRowsNamesFirstShortRow_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<std::string>("message");
        // Row numbers count from 1 as in the messages, so {5, "12345678"} replaces rows[4]. The
        // changes go into a copy, and puzzleRows stays whole for the next case.
        const auto shortened = [](std::initializer_list<std::pair<int, std::string>> changes) {
            Rows rows = puzzleRows;
            for (const auto &[row, text] : changes)
                rows[std::size_t(row - 1)] = text;
            return rows;
        };
        QTest::newRow("no rows") << Rows {} << std::string("Row 1 has 0 squares instead of 9");
        QTest::newRow("row 5 of 8")
            << shortened({{5, "12345678"}}) << std::string("Row 5 has 8 squares instead of 9");
        QTest::newRow("rows 5 and 8 short") << shortened({{5, "12345678"}, {8, ""}})
                                            << std::string("Row 5 has 8 squares instead of 9");
        QTest::newRow("row 8 empty")
            << shortened({{8, ""}}) << std::string("Row 8 has 0 squares instead of 9");
        // A single square also checks the singular wording.
        QTest::newRow("row 9 of 1, one square")
            << shortened({{9, "1"}}) << std::string("Row 9 has 1 square instead of 9");
        // Row 9 is changed first, but the message must follow the order of the rows and name row
        // 3.
        QTest::newRow("rows 3 and 9 short")
            << shortened({{9, "1"}, {3, "12"}}) << std::string("Row 3 has 2 squares instead of 9");
    }

    void requireFullRowsNamesFirstShortRow()
    {
        QFETCH(Rows, rows);
        QFETCH(std::string, message);
        QCOMPARE(requireFullRowsMessage(rows), message);
    }

    void requireFullRowsOnWhatTheReaderYields()
    {
        puzzle::RowSplitter splitter;
        splitter.feed(R1 + "\n" + R2 + "\n" + "12\x1A" + "3456789\n");
        QCOMPARE(requireFullRowsMessage(splitter.finish()), "Row 3 has 2 squares instead of 9");
    }
};

// No application object is created, as nothing here needs an event loop. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestRowSplitter)
#include "tst_rowsplitter.moc"
