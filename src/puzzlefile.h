// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The puzzle file reader: nine rows of bytes, split by the four line rules,
// opened so that no writer can hold it meanwhile. Standard library and OS calls only, no Qt.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace puzzle {

inline constexpr int rowCount = 9;
inline constexpr int columnCount = 9;

// Row i is line i+1 of the file without its line break, cut to its first (at most) nine bytes.
// No byte-order mark is stripped and no character set is converted.
using Rows = std::array<std::string, rowCount>;

// Every failure of the reader. what() is the message the error report shows.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The messages of the three open failures that have words of the reader's own, whatever the
// system calls the error (the error report adds the full stop).
inline constexpr char fileNotFound[] = "File not found";
inline constexpr char accessDenied[] = "Access denied";
inline constexpr char tooManyOpenFiles[] = "Too many open files";

// How many bytes readPuzzleFile asks the OS for at a time (a buffer on the stack).
inline constexpr std::size_t readChunkSize = 64 * 1024;

// Opens the file for reading only, shared with readers only, reads lines 1 to 9, releases
// the file and returns the rows. It stops reading once nine lines are complete or 0x1A is
// seen, and keeps no more than nine bytes per row, so memory does not grow with the line
// length. A row may come back shorter than nine bytes (see requireFullRows).
//
// Throws FileError with exactly fileNotFound, accessDenied (refused access, a folder or
// anything else that is not a regular file, a file that another program holds open for
// writing) or tooManyOpenFiles; any other failure to open or read gives the system's
// English message for it (for example "Input/output error").
Rows readPuzzleFile(const std::filesystem::path &path);

// Throws FileError("Row R has N squares instead of 9") for the first row (R counted from 1)
// that has fewer than nine bytes ("1 square" when N is 1). Rows of nine or more pass.
void requireFullRows(const Rows &rows);

// The line-splitting core of readPuzzleFile. Feed it the file's bytes in order, in chunks
// of any size (a CR that ends one chunk and an LF that starts the next are one line break),
// then call finish() at the end of the input.
//
// The four line rules, byte for byte:
//  1. a line runs up to, not including, the first 0x0A, 0x0D or 0x1A, or to the end of input;
//  2. after an LF nothing more is skipped; after a CR one directly following LF is skipped too;
//  3. 0x1A ends the readable text: the line ends in front of it and every later line is empty;
//  4. a line read at the end of input is empty (no error).
class RowSplitter
{
public:
    // Takes the next bytes of the input. Bytes fed once done() is true are ignored.
    void feed(std::string_view bytes);

    // True once nine lines are complete (nine line breaks) or a 0x1A has been seen: no
    // further byte can change the rows, so the caller may stop reading.
    bool done() const noexcept { return m_subSeen || m_line == rowCount; }

    // End of input: returns the rows (lines not reached are empty) and resets the
    // splitter, so it can take another input.
    Rows finish();

private:
    Rows m_rows;
    int m_line = 0; // index of the line being read, rowCount when nine are complete
    bool m_subSeen = false; // a 0x1A ended the readable text
    bool m_skipLf = false; // the last byte fed was a CR that ended a line: skip one LF
};

} // namespace puzzle
