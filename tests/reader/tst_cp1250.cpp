// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The Windows-1250 table.
#include "cp1250.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#if defined(__GLIBC__)
#include <iconv.h>
#endif

namespace {

struct Cp1250Case
{
    unsigned char byte;
    char16_t unicode;
};

void PrintTo(const Cp1250Case &c, std::ostream *os)
{
    *os << "byte " << int(c.byte) << " -> U+" << std::hex << int(c.unicode);
}

class Cp1250 : public testing::TestWithParam<Cp1250Case>
{
};

TEST_P(Cp1250, SpotCheck)
{
    EXPECT_EQ(int(cp1250ToUnicode(GetParam().byte)), int(GetParam().unicode));
}

INSTANTIATE_TEST_SUITE_P(Table, Cp1250,
    testing::Values(Cp1250Case {0xE8, u'\u010D'}, // č
        Cp1250Case {0x8A, u'\u0160'}, // Š
        Cp1250Case {0x9A, u'\u0161'}, // š
        Cp1250Case {0xC8, u'\u010C'}, // Č
        Cp1250Case {0xF8, u'\u0159'}, // ř
        Cp1250Case {0xEC, u'\u011B'}, // ě
        Cp1250Case {0xF9, u'\u016F'}, // ů
        Cp1250Case {0x9E, u'\u017E'}, // ž
        Cp1250Case {0x80, u'\u20AC'}, // €
        Cp1250Case {0xA0, u'\u00A0'}, // no-break space
        Cp1250Case {0xFF, u'\u02D9'}, // ˙
        Cp1250Case {0x41, u'A'}, Cp1250Case {0x2E, u'.'}, Cp1250Case {0x00, u'\0'},
        Cp1250Case {0x09, u'\t'}, // control bytes unchanged
        Cp1250Case {0x1A, u'\x1A'}, Cp1250Case {0x7F, u'\x7F'},
        Cp1250Case {0x81, u'\uFFFD'}, // the five undefined bytes
        Cp1250Case {0x83, u'\uFFFD'}, Cp1250Case {0x88, u'\uFFFD'}, Cp1250Case {0x90, u'\uFFFD'},
        Cp1250Case {0x98, u'\uFFFD'}),
    [](const testing::TestParamInfo<Cp1250Case> &info) {
        char name[8];
        std::snprintf(name, sizeof name, "x%02X", info.param.byte);
        return std::string(name);
    });

TEST(Cp1250Table, AsciiUnchangedAndExactlyFiveUndefined)
{
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        const char16_t u = cp1250ToUnicode(static_cast<unsigned char>(b));
        if (b < 0x80) {
            EXPECT_EQ(int(u), b);
        }
        if (u == u'\uFFFD')
            ++undefined;
    }
    EXPECT_EQ(undefined, 5);
}

#if defined(__GLIBC__)
// Every byte against the C library's own CP1250 table (an independent source).
TEST(Cp1250Table, MatchesIconv)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP1250");
    if (cd == iconv_t(-1))
        GTEST_SKIP() << "iconv has no CP1250 here";
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        unsigned char out[4] = {};
        char *inp = &in;
        char *outp = reinterpret_cast<char *>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        const int expected = r == std::size_t(-1) ? 0xFFFD : out[0] | out[1] << 8;
        EXPECT_EQ(int(cp1250ToUnicode(static_cast<unsigned char>(b))), expected) << "byte " << b;
    }
    iconv_close(cd);
}
#endif

} // namespace
