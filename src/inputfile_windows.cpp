// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The puzzle file on Windows: the share mode does what the reader's open mode asks.
#include "inputfile.h"
#include "puzzlefile.h"

#include <windows.h>

#include <string_view>

namespace puzzle::detail {

namespace {

// The system's message for a Win32 error, in English where Windows has it, without the
// trailing full stop and line break (the error report adds its own full stop).
std::string systemMessage(DWORD error)
{
    std::string message = windowsMessage(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (message.empty())
        message = windowsMessage(error, 0);
    if (message.empty())
        message = "System error " + std::to_string(error);
    return message;
}

std::string openErrorMessageOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: // 2
    case ERROR_PATH_NOT_FOUND: // 3
        return fileNotFound;
    case ERROR_ACCESS_DENIED: // 5, also a folder (no FILE_FLAG_BACKUP_SEMANTICS)
    case ERROR_SHARING_VIOLATION: // 32: another program holds the file open for writing
        return accessDenied;
    case ERROR_TOO_MANY_OPEN_FILES: // 4
        return tooManyOpenFiles;
    default:
        return systemMessage(error);
    }
}

} // namespace

// The wide form: the A form gives the text in the local code page, not in UTF-8.
std::string windowsMessage(unsigned long error, unsigned short language)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), language, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring_view wide(text, n);
    while (!wide.empty()
        && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.'
            || wide.back() == L' '))
        wide.remove_suffix(1);
    std::string message;
    if (!wide.empty()) {
        const int size = WideCharToMultiByte(
            CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
        message.resize(std::size_t(size > 0 ? size : 0));
        WideCharToMultiByte(
            CP_UTF8, 0, wide.data(), int(wide.size()), message.data(), size, nullptr, nullptr);
    }
    if (text != nullptr)
        LocalFree(text);
    return message;
}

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
        throw FileError(accessDenied);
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
