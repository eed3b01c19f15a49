// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The puzzle file on Windows: the share mode does what the reader's open mode asks.
#include "inputfile.h"
#include "puzzlefile.h"

#include <windows.h>

namespace puzzle::detail {

namespace {

// The system's message for a Win32 error, in English where Windows has it, without the
// trailing full stop and line break (the error report adds its own full stop).
std::string systemMessage(DWORD error)
{
    char *text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
        | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = FormatMessageA(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<LPSTR>(&text), 0, nullptr);
    if (n == 0)
        n = FormatMessageA(flags, nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string message = n != 0 ? std::string(text, n) : std::string();
    if (text != nullptr)
        LocalFree(text);
    while (!message.empty()
        && (message.back() == '\r' || message.back() == '\n' || message.back() == '.'
            || message.back() == ' '))
        message.pop_back();
    if (message.empty())
        message = "System error " + std::to_string(error);
    return message;
}

std::string openErrorMessageOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: // 2
    case ERROR_PATH_NOT_FOUND: // 3
        return "File not found";
    case ERROR_ACCESS_DENIED: // 5, also a folder (no FILE_FLAG_BACKUP_SEMANTICS)
    case ERROR_SHARING_VIOLATION: // 32: another program holds the file open for writing
        return "Access denied";
    case ERROR_TOO_MANY_OPEN_FILES: // 4
        return "Too many open files";
    default:
        return systemMessage(error);
    }
}

} // namespace

// The file opened for reading, shared with readers only: while it is open other programs
// may read it but cannot write, rename or delete it, and the open fails (sharing violation)
// if another program already holds it for writing.
InputFile::InputFile(const std::filesystem::path &path)
    : m_handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr))
{
    if (m_handle == INVALID_HANDLE_VALUE)
        throw FileError(openErrorMessageOf(GetLastError()));
    // A pipe or a device (CON, COM1, \\.\pipe\...) could block the window forever.
    if (GetFileType(m_handle) != FILE_TYPE_DISK) {
        close();
        throw FileError("Access denied");
    }
}

std::size_t InputFile::read(char *buffer, std::size_t size)
{
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer, DWORD(size), &got, nullptr))
        throw FileError(systemMessage(GetLastError()));
    return got;
}

void InputFile::close() noexcept
{
    if (m_handle != INVALID_HANDLE_VALUE) {
        CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
}

std::string openErrorMessage(unsigned long systemError)
{
    return openErrorMessageOf(DWORD(systemError));
}

} // namespace puzzle::detail
