// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// libFuzzer target: puzzle::RowSplitter, fed in chunk sizes taken from the input, against
// a plain model of the four line rules written out below as a byte loop.
//
// Input: byte 0 gives n = byte 0 & 7, the next n bytes are chunk sizes (0 feeds an empty
// chunk), used in turn over and over; n = 0 feeds the whole rest at once. The rest is the
// puzzle file's bytes.
#include "cp1250.h"
#include "linebreak.h"
#include "puzzlefile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Model
{
    puzzle::Rows rows;
    bool done = false; // nine line breaks or a 0x1A reached
};

// The four rules, one byte at a time, over the whole input.
Model model(std::string_view in)
{
    Model m;
    std::size_t pos = 0;
    bool sub = false;
    int breaks = 0;
    for (int line = 0; line < puzzle::rowCount; ++line) {
        std::string text; // rule 4: at the end of the input a line is empty
        if (!sub) { // rule 3: after a 0x1A every line is empty
            // rule 1: up to the first LF, CR or 0x1A, or the end
            while (pos < in.size() && in[pos] != '\n' && in[pos] != '\r' && in[pos] != '\x1A')
                text += in[pos++];
            if (pos < in.size()) {
                if (in[pos] == '\x1A') {
                    sub = true; // rule 3: never skipped
                } else {
                    ++breaks;
                    // rule 2: skip the LF or CR, and after a CR one directly following LF
                    if (in[pos++] == '\r' && pos < in.size() && in[pos] == '\n')
                        ++pos;
                }
            }
        }
        m.rows[std::size_t(line)] = text.substr(0, puzzle::columnCount); // bytes 10 on ignored
    }
    m.done = sub || breaks == puzzle::rowCount;
    return m;
}

[[noreturn]] void fail(const char *what, std::string_view in)
{
    std::fprintf(stderr, "MISMATCH: %s (input of %zu bytes)\n", what, in.size());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(data[0] & 7u, size - 1);
    const std::vector<std::uint8_t> sizes(data + 1, data + 1 + n);
    const std::string_view in(reinterpret_cast<const char *>(data + 1 + n), size - 1 - n);

    puzzle::RowSplitter splitter;
    if (sizes.empty()) {
        splitter.feed(in);
    } else {
        std::size_t at = 0, turn = 0, emptyInARow = 0;
        while (at < in.size()) {
            std::size_t chunk = sizes[turn++ % sizes.size()];
            if (chunk == 0 && ++emptyInARow > sizes.size())
                chunk = 1; // all sizes 0: go on one byte at a time
            if (chunk != 0)
                emptyInARow = 0;
            splitter.feed(in.substr(at, chunk));
            at += std::min(chunk, in.size() - at);
        }
        splitter.feed({});
    }
    const bool done = splitter.done();
    const puzzle::Rows rows = splitter.finish();

    const Model expected = model(in);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() > std::size_t(puzzle::columnCount))
            fail("a row has more than nine bytes", in);
        if (rows[i] != expected.rows[i])
            fail("rows differ from the model", in);
    }
    if (done != expected.done)
        fail("done() differs from the model", in);
    if (splitter.done())
        fail("finish() did not reset the splitter", in);

    // The scan for the end of a long line agrees with a byte loop.
    std::size_t first = 0;
    while (first < in.size() && in[first] != '\n' && in[first] != '\r' && in[first] != '\x1A')
        ++first;
    if (puzzle::detail::findBreak(in.data(), in.data() + in.size()) != in.data() + first)
        fail("findBreak differs from the model", in);

    bool full = true;
    for (const auto &row : rows)
        full = full && row.size() == std::size_t(puzzle::columnCount);
    try {
        puzzle::requireFullRows(rows);
        if (!full)
            fail("requireFullRows passed a short row", in);
    } catch (const puzzle::FileError &) {
        if (full)
            fail("requireFullRows refused full rows", in);
    }

    for (const auto &row : rows)
        for (const char c : row) {
            const auto b = static_cast<unsigned char>(c);
            const char16_t u = cp1250ToUnicode(b);
            if (b < 0x80 ? u != b : u < 0xA0)
                fail("cp1250ToUnicode out of its range", in);
        }
    return 0;
}
