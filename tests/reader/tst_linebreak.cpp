// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The scan for the end of a long line (linebreak.h).
#include "linebreak.h"
#include "puzzlefile.h"
#include "readertest.h"

#include <QTest>

#include <cstddef>
#include <string>
#include <vector>

using namespace readertest;

class TestLineBreak : public QObject
{
    Q_OBJECT

private slots:
    // The scan for the end of a long line (also checked by the fuzzer): every length and
    // alignment around the vector widths, a break planted at every position, and filler of
    // bytes that come close to the three (0x1D, 0x0B, 0x1B, 0x2A, 0x8A, ...). A row for each
    // alignment of the first byte.
    void findBreakFindsTheFirstBreak_data()
    {
        QTest::addColumn<std::size_t>("offset");
        for (const std::size_t offset : {0, 1, 7, 9, 15, 16, 31, 32, 33, 63})
            QTest::addRow("offset %d", int(offset)) << offset;
    }

    void findBreakFindsTheFirstBreak()
    {
        QFETCH(std::size_t, offset);
        const unsigned char nearBreaks[] = {'x', 0x1D, 0x0B, 0x1B, 0x2A, 0x8A, 0x9A, 0xFA, 0x3A,
            0x09, 0x00, 0x0C, 0x0E, 0x19, 0x1F, 0x20, 0x4A, 0x8D, 0xEA, 0x5A};
        std::vector<std::size_t> lengths;
        for (std::size_t n = 0; n <= 40; ++n)
            lengths.push_back(n);
        for (std::size_t n :
            {63, 64, 65, 95, 96, 97, 127, 128, 129, 159, 160, 161, 255, 256, 257, 300})
            lengths.push_back(n);
        std::vector<char> storage(512 + 64);
        char *const base = storage.data() + offset;
        // The case is part of what is compared, so that a failure names it.
        const auto found = [&](std::size_t length, const char *brk, std::ptrdiff_t at) {
            return "length " + std::to_string(length) + ", break " + brk + ": at "
                + std::to_string(at);
        };
        for (const std::size_t length : lengths) {
            for (std::size_t i = 0; i < length; ++i)
                base[i] = char(nearBreaks[(i * 7 + length) % sizeof nearBreaks]);
            const char *const end = base + length;
            QCOMPARE(found(length, "none", puzzle::detail::findBreak(base, end) - base),
                found(length, "none", std::ptrdiff_t(length)));
            for (std::size_t at = 0; at < length; ++at) {
                for (const char brk : {'\n', '\r', '\x1A'}) {
                    const char saved = base[at];
                    base[at] = brk;
                    if (at + 1 < length)
                        base[length - 1] = '\n'; // a later break must not win
                    const char *const name = brk == '\n' ? "LF" : brk == '\r' ? "CR" : "0x1A";
                    QCOMPARE(found(length, name, puzzle::detail::findBreak(base, end) - base),
                        found(length, name, std::ptrdiff_t(at)));
                    base[at] = saved;
                    base[length - 1]
                        = char(nearBreaks[((length - 1) * 7 + length) % sizeof nearBreaks]);
                }
            }
        }
    }

    void longLineOfControlBytes()
    {
        // TAB, NUL and the like are no breaks; they only slow the scan down.
        std::string line(100000, '\t');
        line[3] = '\0';
        line[50000] = '\x1F';
        puzzle::RowSplitter splitter;
        splitter.feed(line + "\r\n" + R2 + "\r");
        QCOMPARE(printable(splitter.finish()),
            printable(makeRows({std::string(3, '\t') + '\0' + std::string(5, '\t'), R2})));
    }
};

QTEST_APPLESS_MAIN(TestLineBreak)
#include "tst_linebreak.moc"
