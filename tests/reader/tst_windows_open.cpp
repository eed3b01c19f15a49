// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The reader's open path on Windows: the Win32 error behind each message, a file held open
// for writing by another process, handles that are not disk files, the end of the handle
// supply, and the file released after a read. Under Wine, "another process" is a second
// Wine process on the same Wine server: this program re-run with --hold-for-writing.
#include "puzzlefile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr wchar_t holdFlag[] = L"--hold-for-writing";

const std::string puzzleText = "53..7....\r\n6..195...\r\n.98....6.\r\n8...6...3\r\n4..8.3..1\r\n"
                               "7...2...6\r\n.6....28.\r\n...419..5\r\n....8..79\r\n";

std::string rowsOf(const puzzle::Rows &rows)
{
    std::string out;
    for (const auto &row : rows)
        out += row + "|";
    return out;
}

const std::string puzzleRows = "53..7....|6..195...|.98....6.|8...6...3|4..8.3..1|7...2...6|"
                               ".6....28.|...419..5|....8..79|";

// The message readPuzzleFile throws, or what it did instead.
std::string errorOf(const fs::path &path)
{
    try {
        return "<no error: " + rowsOf(puzzle::readPuzzleFile(path)) + ">";
    } catch (const puzzle::FileError &e) {
        return e.what();
    } catch (const std::exception &e) {
        return std::string("<other exception: ") + e.what() + ">";
    }
}

// The Win32 error of an open the way the reader opens (0 when it succeeds).
DWORD openError(const fs::path &path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(h);
    return 0;
}

void writeFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
}

class TempDir
{
public:
    TempDir()
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const fs::path candidate
                = fs::temp_directory_path() / ("sudoku-board-winopen-" + std::to_string(random()));
            std::error_code error;
            if (fs::create_directory(candidate, error))
                m_path = candidate;
        }
        if (m_path.empty())
            std::abort();
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir()
    {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    fs::path operator/(const fs::path &name) const { return m_path / name; }

private:
    fs::path m_path;
};

// The second process: opens the file for writing with the given share mode, reports
// "opened" or "error N" on stdout, and keeps the handle until its stdin is closed.
int holdForWriting(const wchar_t *path, DWORD share)
{
    HANDLE file = CreateFileW(
        path, GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::string reply = file == INVALID_HANDLE_VALUE
        ? "error " + std::to_string(GetLastError()) + "\n"
        : std::string("opened\n");
    DWORD n = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), reply.data(), DWORD(reply.size()), &n, nullptr);
    char c = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n != 0) { }
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return 0;
}

// This program started again as the second process, on pipes for stdin and stdout.
class WriterProcess
{
public:
    WriterProcess(const fs::path &file, DWORD share)
    {
        SECURITY_ATTRIBUTES inherit {sizeof inherit, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        if (!CreatePipe(&childIn, &m_toChild, &inherit, 0)
            || !CreatePipe(&m_fromChild, &childOut, &inherit, 0))
            return;
        SetHandleInformation(m_toChild, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_fromChild, HANDLE_FLAG_INHERIT, 0);

        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(self) + L"\" " + holdFlag + L" "
            + std::to_wstring(share) + L" \"" + file.wstring() + L"\"";
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION info {};
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                &startup, &info)) {
            m_process = info.hProcess;
            CloseHandle(info.hThread);
        }
        // Only the child keeps its ends, so its exit ends our reads.
        CloseHandle(childIn);
        CloseHandle(childOut);
    }
    WriterProcess(const WriterProcess &) = delete;
    WriterProcess &operator=(const WriterProcess &) = delete;
    ~WriterProcess() { release(); }

    // The child's report on its open: "opened", "error N", or why there is none.
    std::string reply()
    {
        if (m_process == nullptr)
            return "<process not started: error " + std::to_string(GetLastError()) + ">";
        std::string line;
        char c = 0;
        DWORD n = 0;
        while (ReadFile(m_fromChild, &c, 1, &n, nullptr) && n == 1 && c != '\n')
            line += c;
        return line;
    }

    // Closes the child's stdin and waits for it to end (and so to close the file).
    void release()
    {
        if (m_toChild != nullptr) {
            CloseHandle(m_toChild);
            m_toChild = nullptr;
        }
        if (m_process != nullptr) {
            if (WaitForSingleObject(m_process, 20000) != WAIT_OBJECT_0) {
                ADD_FAILURE() << "the second process did not end";
                TerminateProcess(m_process, 1);
                WaitForSingleObject(m_process, 20000);
            }
            CloseHandle(m_process);
            m_process = nullptr;
        }
        if (m_fromChild != nullptr) {
            CloseHandle(m_fromChild);
            m_fromChild = nullptr;
        }
    }

private:
    HANDLE m_toChild = nullptr;
    HANDLE m_fromChild = nullptr;
    HANDLE m_process = nullptr;
};

// ---------------------------------------------------------------------------------------
// The Win32 error behind each message: the open fails with exactly that error, so the
// case proves the reader's mapping of it, not of some other error that maps alike. (Wine's
// own texts for errors 2, 4 and 5 are these very words, so under Wine the message alone
// cannot tell the mapping from the system-text fallback; on Windows the texts differ.)

struct OpenFailure
{
    const char *name;
    std::function<fs::path(const TempDir &)> make;
    DWORD error;
    const char *message;
};

void PrintTo(const OpenFailure &c, std::ostream *os)
{
    *os << c.name;
}

class OpenFailures : public testing::TestWithParam<OpenFailure>
{
};

TEST_P(OpenFailures, ErrorAndMessage)
{
    TempDir dir;
    const fs::path path = GetParam().make(dir);
    EXPECT_EQ(openError(path), GetParam().error);
    EXPECT_EQ(errorOf(path), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(WindowsOpen, OpenFailures,
    testing::Values(OpenFailure {"MissingFile", [](const TempDir &d) { return d / "zadani.txt"; },
                        ERROR_FILE_NOT_FOUND, "File not found"},
        OpenFailure {"MissingFolder", [](const TempDir &d) { return d / "none" / "zadani.txt"; },
            ERROR_PATH_NOT_FOUND, "File not found"},
        OpenFailure {"PathThroughAFile",
            [](const TempDir &d) {
                writeFile(d / "plain", puzzleText);
                return d / "plain" / "zadani.txt";
            },
            ERROR_PATH_NOT_FOUND, "File not found"},
        OpenFailure {"Folder",
            [](const TempDir &d) {
                fs::create_directory(d / "zadani.txt");
                return d / "zadani.txt";
            },
            ERROR_ACCESS_DENIED, "Access denied"}),
    [](const testing::TestParamInfo<OpenFailure> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Another process and the share mode

TEST(WindowsOpen, HeldOpenForWritingByAnotherProcess)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    writeFile(file, puzzleText);
    // However much the writer shares, it holds write access, which our open does not share.
    for (const DWORD share :
        {DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE), DWORD(FILE_SHARE_READ)}) {
        SCOPED_TRACE("writer's share mode " + std::to_string(share));
        WriterProcess writer(file, share);
        ASSERT_EQ(writer.reply(), "opened");
        EXPECT_EQ(openError(file), DWORD(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(errorOf(file), "Access denied");
        writer.release();
        EXPECT_EQ(errorOf(file), "<no error: " + puzzleRows + ">") << "after the writer ended";
    }
}

TEST(WindowsOpen, ReleasedAfterReadForAnotherProcess)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    // Also a file that is read only to its ninth line: the early stop must release it too.
    for (const std::string &text : {puzzleText, puzzleText + std::string(1 << 20, 'x')}) {
        writeFile(file, text);
        ASSERT_EQ(errorOf(file), "<no error: " + puzzleRows + ">");
        WriterProcess writer(file, 0); // exclusive: fails while any handle of ours is left
        EXPECT_EQ(writer.reply(), "opened");
    }
    // And after a refusal.
    {
        WriterProcess writer(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_EQ(writer.reply(), "opened");
        ASSERT_EQ(errorOf(file), "Access denied");
    }
    WriterProcess writer(file, 0);
    EXPECT_EQ(writer.reply(), "opened");
}

// ---------------------------------------------------------------------------------------
// Handles that are not disk files: refused, and a pipe without blocking on it

TEST(WindowsOpen, NamedPipeIsRefusedWithoutBlocking)
{
    const std::wstring name
        = L"\\\\.\\pipe\\sudoku-board-" + std::to_wstring(GetCurrentProcessId());
    // Outbound from the server, so the reader's GENERIC_READ client open is allowed. Two
    // instances: a connected client keeps its instance busy until the server reconnects.
    const auto makeInstance = [&] {
        return CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 2,
            4096, 4096, 0, nullptr);
    };
    HANDLE probeServer = makeInstance();
    ASSERT_NE(probeServer, INVALID_HANDLE_VALUE) << "CreateNamedPipeW: error " << GetLastError();
    HANDLE probe = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD probeError = GetLastError();
    HANDLE server = makeInstance();
    const DWORD serverError = GetLastError();
    ASSERT_NE(probe, INVALID_HANDLE_VALUE) << "pipe client open: error " << probeError;
    EXPECT_EQ(GetFileType(probe), DWORD(FILE_TYPE_PIPE));
    ASSERT_NE(server, INVALID_HANDLE_VALUE) << "CreateNamedPipeW: error " << serverError;

    // Nobody writes to the pipe: a reader that did not refuse it would wait forever.
    auto result = std::async(std::launch::async, [&] { return errorOf(fs::path(name)); });
    if (result.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
        CloseHandle(server); // breaks the pipe, which ends the blocked read
        server = INVALID_HANDLE_VALUE;
        ADD_FAILURE() << "the reader blocked on the pipe";
    }
    EXPECT_EQ(result.get(), "Access denied");
    if (server != INVALID_HANDLE_VALUE)
        CloseHandle(server);
    CloseHandle(probe);
    CloseHandle(probeServer);
}

struct Device
{
    const char *name;
    const wchar_t *path;
};

void PrintTo(const Device &d, std::ostream *os)
{
    *os << d.name;
}

class Devices : public testing::TestWithParam<Device>
{
};

TEST_P(Devices, OpenableButRefused)
{
    const fs::path path = GetParam().path;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "open: error " << GetLastError();
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    EXPECT_NE(type, DWORD(FILE_TYPE_DISK));
    EXPECT_EQ(errorOf(path), "Access denied") << "GetFileType gave " << type;
}

INSTANTIATE_TEST_SUITE_P(WindowsOpen, Devices,
    testing::Values(Device {"Nul", L"NUL"}, Device {"NulDevice", L"\\\\.\\NUL"}),
    [](const testing::TestParamInfo<Device> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The end of the handle supply. Windows' own per-process limit is in the millions; under
// Wine every open file is a descriptor in the Wine server, so its descriptor limit ends the
// supply first (the check starts the server with a low one).

TEST(WindowsOpen, TooManyOpenFiles)
{
    TempDir dir;
    const fs::path file = dir / "zadani.txt";
    const fs::path filler = dir / "filler.txt";
    writeFile(file, puzzleText);
    writeFile(filler, "x");

    constexpr std::size_t maxHandles = 200000;
    std::vector<HANDLE> held;
    DWORD error = 0;
    while (held.size() < maxHandles) {
        HANDLE h = CreateFileW(filler.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            break;
        }
        held.push_back(h);
    }
    const std::size_t reached = held.size();
    const std::string message = errorOf(file);
    // A few freed for the reader's own open: it must succeed again.
    for (std::size_t i = 0; i < held.size() && i < 16; ++i)
        CloseHandle(held[held.size() - 1 - i]);
    held.resize(held.size() > 16 ? held.size() - 16 : 0);
    const std::string afterwards = errorOf(file);
    for (HANDLE h : held)
        CloseHandle(h);

    ASSERT_NE(error, DWORD(0)) << maxHandles
                               << " handles open and no failure: the descriptor "
                                  "limit is too high to reach (start the Wine server with a "
                                  "lower ulimit -n)";
    EXPECT_EQ(error, DWORD(ERROR_TOO_MANY_OPEN_FILES)) << "after " << reached << " handles";
    EXPECT_EQ(message, "Too many open files");
    EXPECT_EQ(afterwards, "<no error: " + puzzleRows + ">");
}

} // namespace

int main(int argc, char **argv)
{
    int wargc = 0;
    wchar_t **wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
    if (wargv != nullptr && wargc == 4 && std::wcscmp(wargv[1], holdFlag) == 0)
        return holdForWriting(wargv[3], DWORD(std::wcstoul(wargv[2], nullptr, 10)));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
