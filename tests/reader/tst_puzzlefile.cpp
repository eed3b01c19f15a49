// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The puzzle file reader: line rules, open mode, errors, row check
// and the Windows-1250 table. No Qt. POSIX-only cases are under #ifndef _WIN32 and the
// Windows ones under #ifdef _WIN32, so the file also builds with MinGW-w64.
#include "cp1250.h"
#include "inputfile.h"
#include "puzzlefile.h"
#include "scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <iconv.h>
#endif
#endif

namespace fs = std::filesystem;
using puzzle::FileError;
using puzzle::Rows;

namespace {

// ---------------------------------------------------------------------------------------
// Helpers

Rows makeRows(std::initializer_list<std::string> rows)
{
    Rows result;
    std::copy(rows.begin(), rows.end(), result.begin());
    return result;
}

std::string printable(const std::string &bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string printable(const Rows &rows)
{
    std::string out;
    for (const auto &row : rows) {
        // Not "[" + ... + "]": GCC 12 at -O3 warns falsely (-Wrestrict) on that.
        out += '[';
        out += printable(row);
        out += ']';
    }
    return out;
}

void writeFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
}

// The message readPuzzleFile throws, or a description of what it did instead.
std::string errorOf(const fs::path &path)
{
    try {
        const Rows rows = puzzle::readPuzzleFile(path);
        return "<no error: " + printable(rows) + ">";
    } catch (const FileError &e) {
        return e.what();
    } catch (const std::exception &e) {
        return std::string("<other exception: ") + e.what() + ">";
    }
}

// A fresh folder in the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate
                = fs::temp_directory_path() / ("sudoku-board-reader-" + std::to_string(random()));
            std::error_code error;
            if (fs::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot create a temporary folder");
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir()
    {
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        for (const auto &entry : fs::recursive_directory_iterator(path_, error))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }
    const fs::path &path() const { return path_; }
    fs::path operator/(const char *name) const { return path_ / name; }

private:
    fs::path path_;
};

// Nine distinct full rows, as in a normal puzzle.
const std::string R1 = "84173....";
const std::string R2 = "37.2594..";
const std::string R3 = "..9......";
const std::string R4 = "...5.2846";
const std::string R5 = "....6..79";
const std::string R6 = "......5..";
const std::string R7 = "4.5...93.";
const std::string R8 = ".6.....5.";
const std::string R9 = "2.......7";
const Rows puzzleRows = makeRows({R1, R2, R3, R4, R5, R6, R7, R8, R9});

std::string joined(const std::string &brk, bool finalBreak = true)
{
    std::string out;
    for (int i = 0; i < puzzle::rowCount; ++i) {
        out += puzzleRows[std::size_t(i)];
        if (i + 1 < puzzle::rowCount || finalBreak)
            out += brk;
    }
    return out;
}

// ---------------------------------------------------------------------------------------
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

// The scan for the end of a long line (also checked by the fuzzer): every length and
// alignment around the vector widths, a break planted at every position, and filler of
// bytes that come close to the three (0x1D, 0x0B, 0x1B, 0x2A, 0x8A, ...).
TEST(FindBreak, FindsTheFirstBreak)
{
    const unsigned char nearBreaks[] = {'x', 0x1D, 0x0B, 0x1B, 0x2A, 0x8A, 0x9A, 0xFA, 0x3A, 0x09,
        0x00, 0x0C, 0x0E, 0x19, 0x1F, 0x20, 0x4A, 0x8D, 0xEA, 0x5A};
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    for (std::size_t n : {63, 64, 65, 95, 96, 97, 127, 128, 129, 159, 160, 161, 255, 256, 257, 300})
        lengths.push_back(n);
    std::vector<char> storage(512 + 64);
    for (const std::size_t offset : {0, 1, 7, 9, 15, 16, 31, 32, 33, 63}) {
        char *const base = storage.data() + offset;
        for (const std::size_t length : lengths) {
            for (std::size_t i = 0; i < length; ++i)
                base[i] = char(nearBreaks[(i * 7 + length) % sizeof nearBreaks]);
            const char *const end = base + length;
            ASSERT_EQ(puzzle::detail::findBreak(base, end), end)
                << "no break, length " << length << ", offset " << offset;
            for (std::size_t at = 0; at < length; ++at) {
                for (const char brk : {'\n', '\r', '\x1A'}) {
                    const char saved = base[at];
                    base[at] = brk;
                    if (at + 1 < length)
                        base[length - 1] = '\n'; // a later break must not win
                    ASSERT_EQ(puzzle::detail::findBreak(base, end) - base, std::ptrdiff_t(at))
                        << "length " << length << ", offset " << offset << ", break " << int(brk)
                        << " at " << at;
                    base[at] = saved;
                    base[length - 1]
                        = char(nearBreaks[((length - 1) * 7 + length) % sizeof nearBreaks]);
                }
            }
        }
    }
}

TEST(RowSplitter, LongLineOfControlBytes)
{
    // TAB, NUL and the like are no breaks; they only slow the scan down.
    std::string line(100000, '\t');
    line[3] = '\0';
    line[50000] = '\x1F';
    puzzle::RowSplitter splitter;
    splitter.feed(line + "\r\n" + R2 + "\r");
    EXPECT_EQ(printable(splitter.finish()),
        printable(makeRows({std::string(3, '\t') + '\0' + std::string(5, '\t'), R2})));
}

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

// ---------------------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------------------
// Windows-1250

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

// ---------------------------------------------------------------------------------------
// The error matrix, common to both systems

// The open errors that have words of the program's own, whatever the system calls them.
TEST(ReadErrors, OpenErrorsWithTheirOwnWords)
{
    struct Case
    {
        unsigned long error;
        const char *message;
    };
#ifdef _WIN32
    const Case cases[] = {{2, "File not found"}, {3, "File not found"}, {5, "Access denied"},
        {32, "Access denied"}, {4, "Too many open files"}};
#else
    const Case cases[]
        = {{ENOENT, "File not found"}, {ENOTDIR, "File not found"}, {EACCES, "Access denied"},
            {EPERM, "Access denied"}, {EISDIR, "Access denied"}, {EMFILE, "Too many open files"},
            {ENFILE, "Too many open files"}, {EIO, "Input/output error"}};
#endif
    for (const Case &c : cases)
        EXPECT_EQ(puzzle::detail::openErrorMessage(c.error), c.message) << "error " << c.error;
}

TEST(ReadErrors, MissingFile)
{
    TempDir dir;
    EXPECT_EQ(errorOf(dir / "zadani.txt"), "File not found");
}

TEST(ReadErrors, MissingFolderOnTheWay)
{
    TempDir dir;
    EXPECT_EQ(errorOf(dir.path() / "no-such-folder" / "zadani.txt"), "File not found");
}

TEST(ReadErrors, FolderOfThatName)
{
    TempDir dir;
    fs::create_directory(dir / "zadani.txt");
    EXPECT_EQ(errorOf(dir / "zadani.txt"), "Access denied");
}

#ifndef _WIN32
// ---------------------------------------------------------------------------------------
// POSIX: the cases that need another process, a FIFO, a device or a resource limit

// Runs body in a forked child (this test process is single-threaded) with an alarm as
// a watchdog, and returns what body returned, or how the child ended if it did not.
std::string inChild(const std::function<std::string()> &body, unsigned timeoutSeconds = 20)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "<pipe failed>";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "<fork failed>";
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::alarm(timeoutSeconds);
        std::string result;
        try {
            result = body();
        } catch (const std::exception &e) {
            result = std::string("<exception in child: ") + e.what() + ">";
        }
        const char *p = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            result.append(buffer, std::size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (WIFSIGNALED(status))
        return "<child killed by signal " + std::to_string(WTERMSIG(status)) + " ("
            + strsignal(WTERMSIG(status)) + ")>";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child failed>";
    return result;
}

int openDescriptorCount()
{
    int n = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Whether the kernel grants this process a read lease on a file it owns in dir.
bool leasesWork(const fs::path &dir)
{
    const fs::path probe = dir / "lease-probe";
    writeFile(probe, "x");
    const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fcntl(fd, F_SETSIG, SIGURG);
    const bool ok = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (ok)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    fs::remove(probe);
    return ok;
}

TEST(ReadErrors, PathThroughAFileIsNotFound)
{
    // ENOTDIR: "zadani.txt/zadani.txt" where the first is a file. There is no file there.
    TempDir dir;
    writeFile(dir / "zadani.txt", joined("\n"));
    EXPECT_EQ(errorOf(dir.path() / "zadani.txt" / "zadani.txt"), "File not found");
}

TEST(ReadErrors, FifoIsRefusedWithoutHanging)
{
    TempDir dir;
    const fs::path fifo = dir / "zadani.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    // In a child with a watchdog: a reader that waited for a writer would hang here.
    EXPECT_EQ(inChild([&] { return errorOf(fifo); }, 10), "Access denied");
}

TEST(ReadErrors, FifoWithAWriterIsRefused)
{
    TempDir dir;
    const fs::path fifo = dir / "zadani.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    EXPECT_EQ(inChild(
                  [&] {
                      // Our own reader end keeps the writer's open from blocking.
                      const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
                      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                      if (reader < 0 || writer < 0)
                          return std::string("<cannot open the fifo>");
                      return errorOf(fifo);
                  },
                  10),
        "Access denied");
}

TEST(ReadErrors, DevicesAreRefused)
{
    // /dev/zero would never end a line, /dev/null would read as an empty file.
    for (const char *device : {"/dev/null", "/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(device);
        if (!fs::exists(device))
            continue;
        EXPECT_EQ(inChild([&] { return errorOf(device); }, 10), "Access denied");
    }
}

TEST(ReadErrors, TooManyOpenFiles)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\n"));
    EXPECT_EQ(inChild([&] {
        struct rlimit limit
        {
        };
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 32);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return std::string("<setrlimit failed>");
        int spare[2] = {-1, -1};
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) {
            spare[0] = spare[1];
            spare[1] = fd;
        }
        if (errno != EMFILE)
            return std::string("<filling the table failed: ") + std::strerror(errno) + ">";
        try {
            (void)puzzle::readPuzzleFile(file);
            return std::string("<no error>");
        } catch (const FileError &e) {
            // UBSan's check of the call to what() needs a pipe: give it two descriptors.
            ::close(spare[0]);
            ::close(spare[1]);
            return std::string(e.what());
        }
    }),
        "Too many open files");
}

// Another process that holds the file in some way until it is released.
class OtherProcess
{
public:
    // hold runs in the other process and says whether it holds the file.
    explicit OtherProcess(const std::function<bool()> &hold)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const char state = hold() ? 'y' : 'n';
            (void)!::write(ready[1], &state, 1);
            char c;
            while (::read(release[0], &c, 1) < 0 && errno == EINTR) { }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char state = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &state, 1) == 1 && state == 'y';
        ::close(ready[0]);
    }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;
    ~OtherProcess() { release(); }

    bool holding() const { return m_holding; }

    // It lets go of the file and exits.
    void release()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

TEST(ReadErrors, HeldOpenForWritingByAnotherProcess)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\n"));
    if (!leasesWork(dir.path()))
        GTEST_SKIP() << "the kernel grants no read lease here (/proc/sys/fs/leases-enable is 0, or "
                        "the file system has no leases): the reader then reads without the check";

    OtherProcess writer([&] { return ::open(file.c_str(), O_WRONLY | O_CLOEXEC) >= 0; });
    ASSERT_TRUE(writer.holding());
    const int before = openDescriptorCount();
    EXPECT_EQ(errorOf(file), "Access denied");
    EXPECT_EQ(openDescriptorCount(), before);

    writer.release();
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)), printable(puzzleRows));
}

TEST(ReadErrors, HeldMappedWritableByAnotherProcess)
{
    // A writable shared mapping is writing too, even after its descriptor is closed.
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\n"));
    if (!leasesWork(dir.path()))
        GTEST_SKIP() << "the kernel grants no read lease here";

    OtherProcess mapper([&] {
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        void *map = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        return map != MAP_FAILED;
    });
    ASSERT_TRUE(mapper.holding());
    EXPECT_EQ(errorOf(file), "Access denied");

    mapper.release();
    EXPECT_EQ(printable(puzzle::readPuzzleFile(file)), printable(puzzleRows));
}

// A writer that opens the file while we hold the lease breaks it, and the kernel signals
// the lease holder, by default with SIGIO, which would end the program. The reader must
// survive that, and every read either succeeds or is refused with "Access denied".
TEST(ReadErrors, WriterOpeningDuringReadDoesNotKillTheReader)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, std::string(8 << 20, '5') + "\n" + joined("\n").substr(10));
    if (!leasesWork(dir.path()))
        GTEST_SKIP() << "the kernel grants no read lease here";

    int counts[2];
    ASSERT_EQ(::pipe(counts), 0);
    const pid_t opener = ::fork();
    ASSERT_GE(opener, 0);
    if (opener == 0) { // opens the file for writing again and again, never waiting
        ::close(counts[0]);
        ::signal(SIGTERM, SIG_DFL);
        long refused = 0;
        const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < stop) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            } else if (errno == EWOULDBLOCK) { // our lease was held, and is now broken
                ++refused;
                (void)!::write(counts[1], &refused, sizeof refused);
            }
        }
        ::_exit(0);
    }
    ::close(counts[1]);
    const std::string result = inChild(
        [&] {
            int ok = 0, denied = 0;
            for (int i = 0; i < 300; ++i) {
                const std::string e = errorOf(file);
                if (e == "Access denied")
                    ++denied;
                else if (e.rfind("<no error: [555555555]", 0) == 0)
                    ++ok;
                else
                    return "unexpected: " + e;
            }
            return "survived (" + std::to_string(ok) + " read, " + std::to_string(denied)
                + " refused)";
        },
        60);
    ::kill(opener, SIGKILL);
    ::waitpid(opener, nullptr, 0);
    long refused = 0, last = 0;
    ::fcntl(counts[0], F_SETFL, O_NONBLOCK);
    while (::read(counts[0], &last, sizeof last) == sizeof last)
        refused = last;
    ::close(counts[0]);
    EXPECT_TRUE(result.starts_with("survived")) << result;
    std::printf("%s\n", result.c_str());
    // Not a condition of the reader (timing), but shows that leases were broken at all.
    RecordProperty("leaseBreaks", std::to_string(refused));
    if (refused == 0)
        std::printf("note: no writer's open met a held lease in this run\n");
}

TEST(ReadErrors, UnreadableFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads a file of mode 000 anyway; "
                        "UnreadableFileAsUnprivilegedUser covers \"Access denied\" for root";
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\n"));
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    EXPECT_EQ(errorOf(file), "Access denied");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0), 0); // and a folder that cannot be searched
    EXPECT_EQ(errorOf(file), "Access denied");
}

// As root a mode of 000 does not stop reading, so a child drops to the unprivileged user
// "nobody" (65534) first; a readable file beside it shows that the mode is the cause.
TEST(ReadErrors, UnreadableFileAsUnprivilegedUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root: UnreadableFile covers this";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path unreadable = dir / "zadani.txt";
    const fs::path readable = dir / "readable.txt";
    writeFile(unreadable, joined("\n"));
    writeFile(readable, joined("\n"));
    ASSERT_EQ(::chmod(unreadable.c_str(), 0), 0);
    ASSERT_EQ(::chmod(readable.c_str(), 0644), 0);
    // The temporary folder's parents must let "nobody" through.
    const std::string result = inChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            return std::string("<cannot drop to nobody: ") + std::strerror(errno) + ">";
        const std::string ok = errorOf(readable);
        if (ok.rfind("<no error: ", 0) != 0)
            return "<readable file not read: " + ok + ">";
        return errorOf(unreadable);
    });
    if (result.rfind("<cannot drop to nobody", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "Access denied");
}

// The limit of the Linux check, as documented in inputfile_posix.cpp: the kernel grants a lease
// only to the file's owner (or CAP_LEASE), and without one the reader reads the file as any
// POSIX reader would, even while another program has it open for writing.
TEST(ReadErrors, NotTheOwnerReadsWithoutTheWriterCheck)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to read a file of root's as another user";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\n"));
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const int writer = ::open(file.c_str(), O_WRONLY | O_CLOEXEC); // held for writing
    ASSERT_GE(writer, 0);
    const std::string result = inChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            return std::string("<cannot drop to nobody: ") + std::strerror(errno) + ">";
        return errorOf(file);
    });
    ::close(writer);
    if (result.rfind("<cannot drop to nobody", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "<no error: " + printable(puzzleRows) + ">");
}

TEST(ReadErrors, ReadFailureCarriesTheCause)
{
    // /proc/self/mem is a regular file whose read at offset 0 fails with EIO.
    EXPECT_EQ(errorOf("/proc/self/mem"), "Input/output error");
}

TEST(ReadPuzzleFile, LeavesNoDescriptorOpen)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\n"));
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int before = openDescriptorCount();
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {file, "<no error: " + printable(puzzleRows) + ">"},
        {dir / "missing", "File not found"},
        {dir / "folder", "Access denied"},
        {dir / "fifo", "Access denied"},
        {"/dev/null", "Access denied"},
        {"/proc/self/mem", "Input/output error"},
    };
    for (const auto &[path, expected] : cases) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(errorOf(path), expected);
        EXPECT_EQ(openDescriptorCount(), before);
    }
}

TEST(ReadPuzzleFile, NoDescriptorToTheFileRemains)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, joined("\n"));
    (void)puzzle::readPuzzleFile(file);
    for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        EXPECT_NE(target, fs::canonical(file)) << "descriptor " << entry.path().filename();
    }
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

#else // _WIN32
// ---------------------------------------------------------------------------------------
// Windows: share mode and devices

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
#endif

} // namespace
