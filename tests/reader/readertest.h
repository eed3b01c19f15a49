// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// What the reader's tests share: a sample puzzle, files in a temporary folder, and the
// rows or the message that a read gives, as printable text.
#pragma once

#include "puzzlefile.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace readertest {

namespace fs = std::filesystem;

puzzle::Rows makeRows(std::initializer_list<std::string> rows);

// Bytes outside printable ASCII (and the backslash) as \xNN.
std::string printable(const std::string &bytes);
std::string printable(const puzzle::Rows &rows);

// False when the file cannot be written: QVERIFY(writeFile(...)) in a test function, and a
// throw in a child process, which must not report to QtTest.
[[nodiscard]] bool writeFile(const fs::path &path, const std::string &bytes);

// The message readPuzzleFile throws, or "<no error: rows>" (see noError), or a description of
// what it did instead.
std::string errorOf(const fs::path &path);
std::string noError(const puzzle::Rows &rows);

// A fresh folder in the system's temporary folder, removed with everything in it, also what a
// test took its permissions from.
class TempDir
{
public:
    TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir();
    const fs::path &path() const { return m_path; }
    fs::path operator/(const fs::path &name) const { return m_path / name; }

private:
    QTemporaryDir m_dir;
    fs::path m_path;
};

// Nine distinct full rows, as in a normal puzzle.
inline const std::string R1 = "84173....";
inline const std::string R2 = "37.2594..";
inline const std::string R3 = "..9......";
inline const std::string R4 = "...5.2846";
inline const std::string R5 = "....6..79";
inline const std::string R6 = "......5..";
inline const std::string R7 = "4.5...93.";
inline const std::string R8 = ".6.....5.";
inline const std::string R9 = "2.......7";
inline const puzzle::Rows puzzleRows = {R1, R2, R3, R4, R5, R6, R7, R8, R9};

// The nine rows, each followed by brk (the last one only if finalBreak).
std::string joined(const std::string &brk, bool finalBreak = true);

} // namespace readertest

// QCOMPARE of two std::string shows them, with their bytes made printable.
template <> inline char *QTest::toString(const std::string &bytes)
{
    return qstrdup(('"' + readertest::printable(bytes) + '"').c_str());
}
