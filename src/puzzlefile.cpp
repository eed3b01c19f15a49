// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The reader's interface (puzzlefile.h): the four line rules, the check for full rows, and
// readPuzzleFile, which feeds them the file's bytes in chunks from a file opened the way each
// system allows (inputfile_posix.cpp, inputfile_windows.cpp).
#include "puzzlefile.h"
#include "inputfile.h"
#include "linebreak.h"

#include <utility>

namespace puzzle {

using detail::CR;
using detail::isBreak;
using detail::LF;
using detail::SUB;

void RowSplitter::feed(std::string_view bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    if (p == end || done())
        return;
    if (m_skipLf) { // the CR of a CR LF ended the last chunk
        m_skipLf = false;
        if (*p == LF)
            ++p;
    }
    while (p != end && !done()) {
        std::string &row = m_rows[std::size_t(m_line)];
        // Rule 1: the row takes the line's bytes up to the first break, at most nine of them
        while (row.size() < std::size_t(columnCount) && p != end && !isBreak(*p))
            row.push_back(*p++);
        if (p != end && !isBreak(*p)) // nine kept: the rest of the line streams by unseen
            p = detail::findBreak(p, end);
        if (p == end)
            return; // the line goes on in the next chunk, or ends at the end of input (rule 4)
        const char brk = *p++;
        if (brk == SUB) { // rule 3: never skipped; this line and all later ones end here
            m_subSeen = true;
            return;
        }
        ++m_line; // rule 2: LF, CR or CR LF ends the line
        if (brk == CR) {
            if (p == end)
                m_skipLf = !done();
            else if (*p == LF)
                ++p;
        }
    }
}

Rows RowSplitter::finish()
{
    Rows rows = std::move(m_rows);
    *this = RowSplitter();
    return rows;
}

void requireFullRows(const Rows &rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t n = rows[i].size();
        if (n < std::size_t(columnCount))
            throw FileError("Row " + std::to_string(i + 1) + " has " + std::to_string(n)
                + (n == 1 ? " square" : " squares") + " instead of " + std::to_string(columnCount));
    }
}

Rows readPuzzleFile(const std::filesystem::path &path)
{
    detail::InputFile file(path);
    RowSplitter splitter;
    alignas(64) char buffer[readChunkSize];
    while (!splitter.done()) {
        const std::size_t got = file.read(buffer, sizeof buffer);
        if (got == 0)
            break; // end of file: the lines not reached are empty (rule 4)
        splitter.feed(std::string_view(buffer, got));
    }
    file.close(); // released as soon as the nine lines are read
    return splitter.finish();
}

} // namespace puzzle
