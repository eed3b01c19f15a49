// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "readertest.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace readertest {

using puzzle::FileError;
using puzzle::Rows;

// Turns reads into text that tests can compare. errorOf runs a read and gives either the error
// message or, through noError and printable, the rows in escaped form. Input files come from
// joined and writeFile, usually inside a TempDir that makes its contents accessible again before
// they are deleted.
Rows makeRows(std::initializer_list<std::string> rows)
{
    Rows result;
    // The copy does not check the destination's size, so callers must pass no more rows than Rows
    // holds.
    std::copy(rows.begin(), rows.end(), result.begin());
    return result;
}

std::string printable(const std::string &bytes)
{
    std::string out;
    // Unsigned, so that byte 0xC3 prints as \xC3 and is not sign-extended to a negative int. A
    // backslash becomes \x5C, which keeps escapes unambiguous.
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

bool writeFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late write failure still shows in the returned state.
    out.close();
    return bool(out);
}

std::string noError(const Rows &rows)
{
    return "<no error: " + printable(rows) + ">";
}

std::string errorOf(const fs::path &path)
{
    try {
        return noError(puzzle::readPuzzleFile(path));
    } catch (const FileError &e) {
        // Returned bare for exact comparison, while other outcomes are wrapped in angle brackets.
        return e.what();
    } catch (const std::exception &e) {
        return std::string("<other exception: ") + e.what() + ">";
    }
}

TempDir::TempDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/sudoku-board-reader-XXXXXX"))
{
    if (!m_dir.isValid())
        throw std::runtime_error(
            "cannot create a temporary folder: " + m_dir.errorString().toStdString());
    m_path = fs::path(m_dir.path().toStdU16String());
}

// QTemporaryDir removes only what it may enter and list.
TempDir::~TempDir()
{
    std::error_code error;
    // This body runs before m_dir's destructor deletes the folder. The top folder comes first so
    // that it can be listed; each subfolder is then opened up before the iterator steps into it.
    // The error codes keep the destructor from throwing.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
    for (const auto &entry : fs::recursive_directory_iterator(m_path, error))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
}

std::string joined(const std::string &brk, bool finalBreak)
{
    std::string out;
    for (int i = 0; i < puzzle::rowCount; ++i) {
        out += puzzleRows[std::size_t(i)];
        // With nine rows, finalBreak false gives eight breaks and true gives nine.
        if (i + 1 < puzzle::rowCount || finalBreak)
            out += brk;
    }
    return out;
}

} // namespace readertest
