// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// readPuzzleFile: the file read in chunks, and no further than it needs.
#include "puzzlefile.h"
#include "readertest.h"

#include <QTest>

#include <fstream>
#include <string>

using namespace readertest;

class TestPuzzleFile : public QObject
{
    Q_OBJECT

private slots:
    // The file is read in chunks of readChunkSize: a CR LF across the boundary is one break,
    // and a long line across several chunks keeps its first nine bytes.
    void breakAcrossReadChunks()
    {
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        const std::size_t n = puzzle::readChunkSize;
        std::string bytes = "123456789" + std::string(n - 1 - 9, 'y') + "\r\n" + R2 + "\n";
        QCOMPARE(bytes[n - 1], '\r');
        QCOMPARE(bytes[n], '\n');
        bytes += std::string(3 * n + 5, 'z') + "\r" + R4; // a line over four chunks, lone CR
        QVERIFY(writeFile(file, bytes));
        QCOMPARE(errorOf(file), noError(makeRows({"123456789", R2, "zzzzzzzzz", R4})));
    }

    void firstLineOfFourMebibytes()
    {
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        QVERIFY(writeFile(file, std::string(4 << 20, '7') + "\n" + joined("\n").substr(10)));
        QCOMPARE(errorOf(file), noError(makeRows({"777777777", R2, R3, R4, R5, R6, R7, R8, R9})));
    }

    void sameFileTwiceGivesSameRows()
    {
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        QVERIFY(writeFile(file, joined("\r\n")));
        QCOMPARE(errorOf(file), noError(puzzleRows));
        QCOMPARE(errorOf(file), noError(puzzleRows));
    }

    // Reading stops once nine lines are complete: /proc/self/io counts the bytes read().
    void stopsReadingAfterNineLines()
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
            QSKIP("no /proc/self/io");
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        QVERIFY(writeFile(file, joined("\n") + std::string(16 << 20, 'x')));
        const long long before = bytesRead();
        QCOMPARE(errorOf(file), noError(puzzleRows));
        const long long after = bytesRead();
        QCOMPARE_LE(after - before, (long long)(puzzle::readChunkSize) + 4096);

        QVERIFY(writeFile(file, R1 + "\x1A" + std::string(16 << 20, 'x')));
        const long long before2 = bytesRead();
        QCOMPARE(errorOf(file), noError(makeRows({R1})));
        QCOMPARE_LE(bytesRead() - before2, (long long)(puzzle::readChunkSize) + 4096);
    }
};

QTEST_APPLESS_MAIN(TestPuzzleFile)
#include "tst_puzzlefile.moc"
