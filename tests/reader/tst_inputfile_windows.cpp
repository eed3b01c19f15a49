// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The Windows open (inputfile_windows.cpp): the Win32 error behind each message, a file held
// open for writing by this process and by another, handles that are not disk files, the end of
// the handle supply, the system's texts for other errors, and the file released after a read.
// Under Wine, "another process" is a second Wine process on the same Wine server: this program
// re-run with --hold-for-writing.
#include "inputfile.h"
#include "puzzlefile.h"
#include "readertest.h"

#include <QScopeGuard>
#include <QTest>

#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace readertest;

constexpr wchar_t holdFlag[] = L"--hold-for-writing";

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

    // Closes the child's stdin and waits for it to end (and so to close the file); false when
    // it had to be ended by force.
    bool release()
    {
        bool ended = true;
        if (m_toChild != nullptr) {
            CloseHandle(m_toChild);
            m_toChild = nullptr;
        }
        if (m_process != nullptr) {
            if (WaitForSingleObject(m_process, 20000) != WAIT_OBJECT_0) {
                ended = false;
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
        return ended;
    }

private:
    HANDLE m_toChild = nullptr;
    HANDLE m_fromChild = nullptr;
    HANDLE m_process = nullptr;
};

// A handle with write access and the share mode given, in this process or in the second one.
class Writer
{
public:
    Writer(const fs::path &file, DWORD share, bool inThisProcess)
    {
        if (!inThisProcess) {
            m_process = std::make_unique<WriterProcess>(file, share);
            return;
        }
        m_handle = CreateFileW(file.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        m_reply = m_handle == INVALID_HANDLE_VALUE ? "error " + std::to_string(GetLastError())
                                                   : std::string("opened");
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;
    ~Writer() { release(); }

    // "opened", "error N", or why there is no reply.
    std::string reply() { return m_process ? m_process->reply() : m_reply; }

    // Lets go of the file; false when the second process had to be ended by force.
    bool release()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return m_process ? m_process->release() : true;
    }

private:
    std::unique_ptr<WriterProcess> m_process;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::string m_reply;
};

// The system's texts for other errors: Windows has them in UTF-16, the report takes UTF-8.
// Texts in languages other than English are not ASCII, so a conversion through the local
// code page garbles them.

// FormatMessageW's own text, or empty.
std::wstring systemText(DWORD error, LANGID language)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring result(text != nullptr ? text : L"", n);
    LocalFree(text);
    return result;
}

// Strict UTF-8 to UTF-16; "<not UTF-8>" for malformed bytes.
std::wstring fromUtf8(const std::string &bytes)
{
    if (bytes.empty())
        return {};
    const int n = MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
    if (n <= 0)
        return L"<not UTF-8>";
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), wide.data(), n);
    return wide;
}

// Whether the message is the system's text in UTF-8, cut only of its trailing full stop and
// line break.
bool isTextOf(const std::string &message, const std::wstring &text)
{
    const std::wstring got = fromUtf8(message);
    return !got.empty() && text.compare(0, got.size(), got) == 0
        && text.find_first_not_of(L". \r\n", got.size()) == std::wstring::npos;
}

using Setup = std::function<fs::path(const TempDir &)>;

} // namespace

class TestInputFileWindows : public QObject
{
    Q_OBJECT

private slots:
    // The Win32 error behind each message: the open fails with exactly that error, so the
    // case proves the reader's mapping of it, not of some other error that maps alike.
    // (Wine's own texts for errors 2, 4 and 5 are these very words, so under Wine the message
    // alone cannot tell the mapping from the system-text fallback; on Windows the texts
    // differ.)
    void errorAndMessage_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<DWORD>("error");
        // Empty: the system's English text for the error.
        QTest::addColumn<std::string>("message");
        const auto row
            = [](const char *name, const Setup &setup, DWORD error, const char *message) {
                  QTest::newRow(name) << setup << error << std::string(message);
              };
        row(
            "missing file", [](const TempDir &d) { return d / "zadani.txt"; }, ERROR_FILE_NOT_FOUND,
            puzzle::fileNotFound);
        row(
            "missing folder", [](const TempDir &d) { return d / "none" / "zadani.txt"; },
            ERROR_PATH_NOT_FOUND, puzzle::fileNotFound);
        row(
            "path through a file",
            [](const TempDir &d) {
                // Unwritten, the path ends in a missing file: error 2, not 3.
                (void)writeFile(d / "plain", joined("\r\n"));
                return d / "plain" / "zadani.txt";
            },
            ERROR_PATH_NOT_FOUND, puzzle::fileNotFound);
        row(
            "folder",
            [](const TempDir &d) {
                fs::create_directory(d / "zadani.txt");
                return d / "zadani.txt";
            },
            ERROR_ACCESS_DENIED, puzzle::accessDenied);
        // An error without words of the program's own.
        row(
            "name with a <", [](const TempDir &d) { return d / "zadani<.txt"; }, ERROR_INVALID_NAME,
            "");
    }

    void errorAndMessage()
    {
        QFETCH(Setup, setup);
        QFETCH(DWORD, error);
        QFETCH(std::string, message);
        TempDir dir;
        const fs::path path = setup(dir);
        QCOMPARE(openError(path), error);
        if (!message.empty()) {
            QCOMPARE(errorOf(path), message);
            return;
        }
        const std::wstring text = systemText(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        QVERIFY(!text.empty());
        const std::string got = errorOf(path);
        QVERIFY2(isTextOf(got, text), ("\"" + got + "\" is not the system's text").c_str());
    }

    // Any handle with write access makes our FILE_SHARE_READ open fail with a sharing
    // violation, whatever the writer shares and whether it is another program's or this one's.
    // Once it is let go, the file is read, and after every read, also one that stops at the
    // ninth line, and after the refusal, an exclusive open succeeds: no handle of ours is left.
    void heldForWritingAndReleased_data()
    {
        QTest::addColumn<bool>("inThisProcess");
        QTest::addColumn<DWORD>("share");
        QTest::newRow("this process, sharing read and write")
            << true << DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE);
        QTest::newRow("another process, sharing read, write and delete")
            << false << DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        QTest::newRow("another process, sharing read") << false << DWORD(FILE_SHARE_READ);
    }

    void heldForWritingAndReleased()
    {
        QFETCH(bool, inThisProcess);
        QFETCH(DWORD, share);
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        QVERIFY(writeFile(file, joined("\r\n")));
        const auto exclusiveOpen = [&] {
            Writer exclusive(file, 0, inThisProcess);
            const std::string reply = exclusive.reply();
            return exclusive.release() ? reply : reply + ", and the holder did not end";
        };
        {
            Writer writer(file, share, inThisProcess);
            QCOMPARE(writer.reply(), "opened");
            QCOMPARE(openError(file), DWORD(ERROR_SHARING_VIOLATION));
            QCOMPARE(errorOf(file), puzzle::accessDenied);
            QVERIFY2(writer.release(), "the second process did not end");
        }
        QCOMPARE(exclusiveOpen(), "opened"); // after the refusal
        for (const std::string &text :
            {joined("\r\n"), joined("\r\n") + std::string(1 << 20, 'x')}) {
            QVERIFY(writeFile(file, text));
            QCOMPARE(errorOf(file), noError(puzzleRows));
            QCOMPARE(exclusiveOpen(), "opened");
        }
    }

    void whileReadOthersMayReadButNotWrite()
    {
        // Checked from a reader that opens the file the same way: a second reader is fine.
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        QVERIFY(writeFile(file, joined("\r\n")));
        HANDLE reader = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(reader != INVALID_HANDLE_VALUE);
        const auto closeReader = qScopeGuard([reader] { CloseHandle(reader); });
        QCOMPARE(errorOf(file), noError(puzzleRows));
        HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (writer != INVALID_HANDLE_VALUE)
            CloseHandle(writer);
        QVERIFY2(writer == INVALID_HANDLE_VALUE, "our share mode lets no writer in");
    }

    // Handles that are not disk files: refused, and a pipe without blocking on it.

    void devicesOpenableButRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("NUL") << QStringLiteral("NUL");
        QTest::newRow("\\\\.\\NUL") << QStringLiteral("\\\\.\\NUL");
    }

    void devicesOpenableButRefused()
    {
        QFETCH(QString, path);
        const fs::path device = path.toStdWString();
        HANDLE h = CreateFileW(device.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY2(
            h != INVALID_HANDLE_VALUE, ("open: error " + std::to_string(GetLastError())).c_str());
        const DWORD type = GetFileType(h);
        CloseHandle(h);
        QVERIFY(type != DWORD(FILE_TYPE_DISK));
        QCOMPARE(errorOf(device), puzzle::accessDenied);
    }

    void namedPipeIsRefusedWithoutBlocking()
    {
        const std::wstring name
            = L"\\\\.\\pipe\\sudoku-board-" + std::to_wstring(GetCurrentProcessId());
        // Outbound from the server, so the reader's GENERIC_READ client open is allowed. Two
        // instances: a connected client keeps its instance busy until the server reconnects.
        const auto makeInstance = [&] {
            return CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                2, 4096, 4096, 0, nullptr);
        };
        // Every handle of the test is closed when it ends, however it ends.
        std::vector<HANDLE> handles;
        handles.reserve(3); // server below stays a reference into it
        const auto closeHandles = qScopeGuard([&handles] {
            for (HANDLE h : handles)
                if (h != INVALID_HANDLE_VALUE)
                    CloseHandle(h);
        });
        HANDLE probeServer = handles.emplace_back(makeInstance());
        QVERIFY2(probeServer != INVALID_HANDLE_VALUE,
            ("CreateNamedPipeW: error " + std::to_string(GetLastError())).c_str());
        HANDLE probe = handles.emplace_back(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD probeError = GetLastError();
        HANDLE &server = handles.emplace_back(makeInstance());
        const DWORD serverError = GetLastError();
        QVERIFY2(probe != INVALID_HANDLE_VALUE,
            ("pipe client open: error " + std::to_string(probeError)).c_str());
        QCOMPARE(GetFileType(probe), DWORD(FILE_TYPE_PIPE));
        QVERIFY2(server != INVALID_HANDLE_VALUE,
            ("CreateNamedPipeW: error " + std::to_string(serverError)).c_str());

        // Nobody writes to the pipe: a reader that did not refuse it would wait forever.
        auto result = std::async(std::launch::async, [&] { return errorOf(fs::path(name)); });
        const bool blocked
            = result.wait_for(std::chrono::seconds(20)) == std::future_status::timeout;
        if (blocked) {
            CloseHandle(server); // breaks the pipe, which ends the blocked read
            server = INVALID_HANDLE_VALUE;
        }
        const std::string message = result.get();
        QVERIFY2(!blocked, "the reader blocked on the pipe");
        QCOMPARE(message, puzzle::accessDenied);
    }

    // The end of the handle supply. Windows' own per-process limit is in the millions; under
    // Wine every open file is a descriptor in the Wine server, so its descriptor limit ends
    // the supply first (scripts/wine-run.sh starts the server with a low one).
    void tooManyOpenFiles()
    {
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        const fs::path filler = dir / "filler.txt";
        QVERIFY(writeFile(file, joined("\r\n")));
        QVERIFY(writeFile(filler, "x"));

        constexpr std::size_t maxHandles = 200000;
        std::vector<HANDLE> held;
        // The handle supply is the process's: given back however the test ends.
        const auto closeHeld = qScopeGuard([&held] {
            for (HANDLE h : held)
                CloseHandle(h);
        });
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
        held.clear();

        QVERIFY2(error != DWORD(0),
            (std::to_string(maxHandles)
                + " handles open and no failure: the descriptor limit is too high to reach "
                  "(start the Wine server with a lower ulimit -n)")
                .c_str());
        QCOMPARE("after " + std::to_string(reached) + " handles: error " + std::to_string(error),
            "after " + std::to_string(reached) + " handles: error "
                + std::to_string(ERROR_TOO_MANY_OPEN_FILES));
        QCOMPARE(message, puzzle::tooManyOpenFiles);
        QCOMPARE(afterwards, noError(puzzleRows));
    }

    void systemTextsInOtherLanguagesArriveIntact()
    {
        int notAscii = 0;
        for (const LANGID language :
            {MAKELANGID(LANG_CZECH, SUBLANG_DEFAULT), MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT),
                MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT),
                MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)}) {
            for (const DWORD error : {DWORD(ERROR_INVALID_HANDLE), DWORD(ERROR_NOT_ENOUGH_MEMORY),
                     DWORD(ERROR_WRITE_PROTECT), DWORD(ERROR_CRC), DWORD(ERROR_HANDLE_DISK_FULL)}) {
                const std::wstring text = systemText(error, language);
                if (text.empty())
                    continue; // this system has no text in that language
                for (const wchar_t c : text)
                    notAscii += c > 0x7F;
                const std::string message = puzzle::detail::windowsMessage(error, language);
                QVERIFY2(isTextOf(message, text),
                    ("language " + std::to_string(language) + ", error " + std::to_string(error)
                        + ": \"" + message + "\" is not the system's text")
                        .c_str());
            }
        }
        QVERIFY2(notAscii > 0, "no system text in these languages is other than ASCII here");
    }

    // An application's own code (bit 29), for which the system has no text.
    void errorWithoutSystemTextGivesItsNumber()
    {
        QCOMPARE(puzzle::detail::openErrorMessage(0x20001234), "System error 536875572");
    }
};

int main(int argc, char *argv[])
{
    int wargc = 0;
    wchar_t **wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
    if (wargv != nullptr && wargc == 4 && std::wcscmp(wargv[1], holdFlag) == 0)
        return holdForWriting(wargv[3], DWORD(std::wcstoul(wargv[2], nullptr, 10)));
    LocalFree(wargv);
    TestInputFileWindows test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inputfile_windows.moc"
