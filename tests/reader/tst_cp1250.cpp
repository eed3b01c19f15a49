// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The Windows-1250 table.
#include "cp1250.h"

#include <QTest>

#include <cstddef>
#include <utility>

#if defined(__GLIBC__)
#include <iconv.h>
#endif

// Checks cp1250ToUnicode from three sides: chosen bytes against code points written out by hand,
// properties of the whole table, and each of the 256 bytes against iconv where glibc provides it.
// An undefined byte is expected to give U+FFFD throughout. The iconv comparison skips itself where
// it cannot run, and the other two need nothing from the system.
class TestCp1250 : public QObject
{
    Q_OBJECT

private slots:
    void spotCheck_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("unicode");
        // The byte leads the row's name, which keeps the five "undefined" rows apart: 0x81 gives
        // "0x81 undefined".
        const auto row = [](const char *name, unsigned char byte, char16_t unicode) {
            QTest::addRow("0x%02X %s", byte, name) << int(byte) << int(unicode);
        };
        row("c with caron", 0xE8, u'\u010D');
        row("S with caron", 0x8A, u'\u0160');
        row("s with caron", 0x9A, u'\u0161');
        row("C with caron", 0xC8, u'\u010C');
        row("r with caron", 0xF8, u'\u0159');
        row("e with caron", 0xEC, u'\u011B');
        row("u with ring", 0xF9, u'\u016F');
        row("z with caron", 0x9E, u'\u017E');
        row("euro sign", 0x80, u'\u20AC');
        row("no-break space", 0xA0, u'\u00A0');
        row("dot above", 0xFF, u'\u02D9');
        row("A", 0x41, u'A');
        row("full stop", 0x2E, u'.');
        row("NUL unchanged", 0x00, u'\0'); // control bytes unchanged
        row("TAB unchanged", 0x09, u'\t');
        row("SUB unchanged", 0x1A, u'\x1A');
        row("DEL unchanged", 0x7F, u'\x7F');
        row("undefined", 0x81, u'\uFFFD'); // the five undefined bytes
        row("undefined", 0x83, u'\uFFFD');
        row("undefined", 0x88, u'\uFFFD');
        row("undefined", 0x90, u'\uFFFD');
        row("undefined", 0x98, u'\uFFFD');
    }

    void spotCheck()
    {
        QFETCH(int, byte);
        QFETCH(int, unicode);
        QCOMPARE(int(cp1250ToUnicode(static_cast<unsigned char>(byte))), unicode);
    }

    void asciiUnchangedAndExactlyFiveUndefined()
    {
        int undefined = 0;
        for (int b = 0; b < 256; ++b) {
            const char16_t u = cp1250ToUnicode(static_cast<unsigned char>(b));
            if (b < 0x80)
                QCOMPARE(std::pair(b, int(u)), std::pair(b, b));
            if (u == u'\uFFFD')
                ++undefined;
        }
        // The spot checks name five undefined bytes; this count shows that no other byte maps to
        // U+FFFD.
        QCOMPARE(undefined, 5);
    }

    // Every byte against the C library's own CP1250 table (an independent source).
    void matchesIconv()
    {
#if defined(__GLIBC__)
        // Naming the byte order fixes the layout of the output on any host and keeps iconv from
        // putting a byte order mark before the character.
        iconv_t cd = iconv_open("UTF-16LE", "CP1250");
        if (cd == iconv_t(-1))
            QSKIP("iconv has no CP1250 here");
        // Set up only once the descriptor is known to be valid; it also closes it when a failed
        // QCOMPARE returns early from the loop.
        const auto closeIconv = qScopeGuard([cd] { iconv_close(cd); });
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            unsigned char out[4] = {};
            char *inp = &in;
            char *outp = reinterpret_cast<char *>(out);
            std::size_t inLeft = 1, outLeft = sizeof out;
            // Puts the converter back in its initial state, so a byte it rejected cannot affect
            // the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
            // iconv rejects a byte that CP1250 leaves undefined, which stands for U+FFFD here.
            // Otherwise the low byte comes first: 0xE8 gives 0x0D, 0x01, and 0x0D | 0x01 << 8 is
            // 0x010D.
            const int expected = r == std::size_t(-1) ? 0xFFFD : out[0] | out[1] << 8;
            // The byte is part of what is compared, so that a failure names it.
            QCOMPARE(std::pair(b, int(cp1250ToUnicode(static_cast<unsigned char>(b)))),
                std::pair(b, expected));
        }
#else
        QSKIP("no glibc iconv to compare with here");
#endif
    }
};

QTEST_APPLESS_MAIN(TestCp1250)
#include "tst_cp1250.moc"
