// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The reader's own: the puzzle file opened in the reader's open mode, one implementation per
// system (inputfile_posix.cpp, inputfile_windows.cpp). Not part of the reader's interface
// (puzzlefile.h); the tests include it for the message of each system error.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace puzzle::detail {

// Opened for reading, shared with readers only (see readPuzzleFile); throws FileError with
// the reader's message when that fails. Closed by the destructor.
class InputFile
{
public:
    explicit InputFile(const std::filesystem::path &path);
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile() { close(); }

    // Up to size bytes; 0 at the end of the file. Throws FileError when the read fails.
    std::size_t read(char *buffer, std::size_t size);

    // Releases the file; the destructor does nothing more.
    void close() noexcept;

private:
#ifdef _WIN32
    void *m_handle; // a HANDLE, INVALID_HANDLE_VALUE once closed
#else
    [[noreturn]] void fail(const std::string &message);
    void requireRegularFile();
    bool takeReadLease();
    void requireLease();

    int m_fd = -1;
    bool m_leased = false;
#endif
};

// The message for an error the system gave when opening the file: an errno value, or a
// Win32 error code on Windows.
std::string openErrorMessage(unsigned long systemError);

#ifdef _WIN32
// The system's text for a Win32 error in the given language (0: the user's own) in UTF-8,
// without its trailing full stop and line break; empty when the system has none.
std::string windowsMessage(unsigned long error, unsigned short language);
#endif

} // namespace puzzle::detail
