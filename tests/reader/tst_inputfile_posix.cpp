// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The POSIX open (inputfile_posix.cpp): each way the open can fail, the read lease against
// another process that writes, and the file released after a read.
#include "inputfile.h"
#include "leasetest.h"
#include "puzzlefile.h"
#include "readertest.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace {

using namespace readertest;
using leasetest::leasesWork;
using puzzle::FileError;

// Runs body in a forked child with an alarm as a watchdog, and returns what body returned, or
// how the child ended if it did not. The child has only this thread (not QtTest's watchdog),
// and reports nothing to QtTest: body returns its findings, which the parent checks.
std::string inChild(const std::function<std::string()> &body, unsigned timeoutSeconds = 20)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "<pipe failed>";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "<fork failed>";
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::alarm(timeoutSeconds);
        std::string result;
        try {
            result = body();
        } catch (const std::exception &e) {
            result = std::string("<exception in child: ") + e.what() + ">";
        }
        const char *p = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            result.append(buffer, std::size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (WIFSIGNALED(status))
        return "<child killed by signal " + std::to_string(WTERMSIG(status)) + " ("
            + strsignal(WTERMSIG(status)) + ")>";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child failed>";
    return result;
}

// The descriptors this process has open, counted without opening one (the table's
// "too many open files" row has none to spare).
int openDescriptorCount()
{
    struct rlimit limit
    {
    };
    ::getrlimit(RLIMIT_NOFILE, &limit);
    int n = 0;
    for (rlim_t fd = 0; fd < limit.rlim_cur && fd < 65536; ++fd)
        n += ::fcntl(int(fd), F_GETFD) != -1;
    return n;
}

// overlayfs, the file system of most containers: see the mapping rows of the table.
bool onOverlayfs(const fs::path &dir)
{
#ifdef __linux__
    struct statfs status
    {
    };
    return ::statfs(dir.c_str(), &status) == 0
        && status.f_type == 0x794c7630; // OVERLAYFS_SUPER_MAGIC
#else
    (void)dir;
    return false;
#endif
}

// Another process that holds the file in some way until it is released.
class OtherProcess
{
public:
    // hold runs in the other process and says whether it holds the file.
    explicit OtherProcess(const std::function<bool()> &hold)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const char state = hold() ? 'y' : 'n';
            (void)!::write(ready[1], &state, 1);
            char c;
            while (::read(release[0], &c, 1) < 0 && errno == EINTR) { }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char state = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &state, 1) == 1 && state == 'y';
        ::close(ready[0]);
    }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;
    ~OtherProcess() { release(); }

    bool holding() const { return m_holding; }

    // It lets go of the file and exits.
    void release()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

// ---------------------------------------------------------------------------------------
// Each way the open fails: the message, no descriptor left behind, and where another
// process holds the file, a read that succeeds once it lets go.

// A row that this machine cannot set up (a skip, with the reason).
struct Unavailable : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// What a row sets up: the path to read, and the other process that holds it, if any.
struct Situation
{
    fs::path path;
    std::unique_ptr<OtherProcess> holder = nullptr;
};

// Runs in a child process of its own, which it may change (its limits, its user).
using Setup = std::function<Situation(const TempDir &)>;

Situation puzzleFile(const TempDir &dir)
{
    if (!writeFile(dir / "zadani.txt", joined("\n")))
        throw std::runtime_error("cannot write zadani.txt");
    return {dir / "zadani.txt", nullptr};
}

Situation fifo(const TempDir &dir)
{
    if (::mkfifo((dir / "zadani.txt").c_str(), 0600) != 0)
        throw std::runtime_error(std::string("mkfifo: ") + std::strerror(errno));
    return {dir / "zadani.txt", nullptr};
}

Situation device(const char *path)
{
    if (!fs::exists(path))
        throw Unavailable(std::string("no ") + path);
    return {path, nullptr};
}

// As root a mode of 000 does not stop reading: drop to the unprivileged user "nobody"
// (65534) first. The temporary folder's parents must let "nobody" through.
void asUnprivilegedUser()
{
    if (::geteuid() != 0)
        return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        throw Unavailable(std::string("cannot drop to nobody: ") + std::strerror(errno));
}

// The file held by another process that takes hold as hold says; only where the kernel
// grants this process a read lease, which the reader's check needs.
Situation heldBy(const TempDir &dir, std::function<bool(const fs::path &)> hold)
{
    Situation s = puzzleFile(dir);
    if (!leasesWork(dir.path()))
        throw Unavailable("the kernel grants no read lease here (/proc/sys/fs/leases-enable is "
                          "0, or the file system has no leases): the reader then reads "
                          "without the check");
    const fs::path path = s.path;
    s.holder = std::make_unique<OtherProcess>([path, hold] { return hold(path); });
    if (!s.holder->holding())
        throw std::runtime_error("the other process cannot hold the file");
    return s;
}

// A writable shared mapping of the file, its descriptor kept open or closed.
bool mapWritable(const fs::path &path, bool keepDescriptor)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    void *map = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (!keepDescriptor)
        ::close(fd);
    return map != MAP_FAILED;
}

} // namespace

class TestInputFilePosix : public QObject
{
    Q_OBJECT

private slots:
    void messageAndNoDescriptorLeft_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<std::string>("message");
        // On overlayfs the reader reads the file instead (see the mapping rows).
        QTest::addColumn<bool>("readOnOverlayfs");
        const auto row = [](const char *name, const Setup &setup, const char *message,
                             bool readOnOverlayfs = false) {
            QTest::newRow(name) << setup << std::string(message) << readOnOverlayfs;
        };
        using puzzle::accessDenied;
        using puzzle::fileNotFound;

        row(
            "missing file", [](const TempDir &d) { return Situation {d / "zadani.txt"}; },
            fileNotFound);
        row(
            "missing folder on the way",
            [](const TempDir &d) { return Situation {d.path() / "none" / "zadani.txt"}; },
            fileNotFound);
        row(
            "path through a file", // ENOTDIR: there is no file there
            [](const TempDir &d) { return Situation {puzzleFile(d).path / "zadani.txt"}; },
            fileNotFound);
        row(
            "folder",
            [](const TempDir &d) {
                fs::create_directory(d / "zadani.txt");
                return Situation {d / "zadani.txt"};
            },
            accessDenied);
        row("fifo", fifo, accessDenied);
        row(
            "fifo with a writer",
            [](const TempDir &d) {
                Situation s = fifo(d);
                // Our own reader end keeps the writer's open from blocking.
                if (::open(s.path.c_str(), O_RDONLY | O_NONBLOCK) < 0
                    || ::open(s.path.c_str(), O_WRONLY | O_NONBLOCK) < 0)
                    throw std::runtime_error("cannot open the fifo");
                return s;
            },
            accessDenied);
        // /dev/zero would never end a line, /dev/null would read as an empty file.
        row(
            "/dev/null", [](const TempDir &) { return device("/dev/null"); }, accessDenied);
        row(
            "/dev/zero", [](const TempDir &) { return device("/dev/zero"); }, accessDenied);
        row(
            "/dev/urandom", [](const TempDir &) { return device("/dev/urandom"); }, accessDenied);
        row(
            "unreadable", // a readable file beside it shows that the mode is the cause
            [](const TempDir &d) {
                fs::permissions(d.path(), fs::perms(0755));
                Situation s = puzzleFile(d);
                if (!writeFile(d / "readable.txt", joined("\n")))
                    throw std::runtime_error("cannot write readable.txt");
                fs::permissions(d / "readable.txt", fs::perms(0644));
                fs::permissions(s.path, fs::perms::none);
                asUnprivilegedUser();
                if (errorOf(d / "readable.txt") != noError(puzzleRows))
                    throw std::runtime_error("the readable file beside it is not read");
                return s;
            },
            accessDenied);
        row(
            "unsearchable folder",
            [](const TempDir &d) {
                Situation s = puzzleFile(d);
                fs::permissions(d.path(), fs::perms::none);
                asUnprivilegedUser();
                return s;
            },
            accessDenied);
        row(
            "held open for writing",
            [](const TempDir &d) {
                return heldBy(d, [](const fs::path &path) {
                    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC) >= 0;
                });
            },
            accessDenied);
        // A writable shared mapping is writing too, even after its descriptor is closed. But
        // on overlayfs such a mapping holds the file of the layer beneath, which the lease
        // on the overlay's file does not see: the reader reads the file.
        row(
            "mapped writable",
            [](const TempDir &d) {
                return heldBy(d, [](const fs::path &path) { return mapWritable(path, false); });
            },
            accessDenied, true);
        // While its descriptor is open, the mapping's file is held for writing: refused on
        // overlayfs too.
        row(
            "mapped writable, descriptor open",
            [](const TempDir &d) {
                return heldBy(d, [](const fs::path &path) { return mapWritable(path, true); });
            },
            accessDenied);
        row(
            "too many open files",
            [](const TempDir &d) {
                Situation s = puzzleFile(d);
                // UBSan's first check of FileError's what() needs a pipe of its own: done here.
                (void)errorOf(d / "missing");
                struct rlimit limit
                {
                };
                ::getrlimit(RLIMIT_NOFILE, &limit);
                limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 32);
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
                    throw Unavailable("setrlimit failed");
                while (::open("/dev/null", O_RDONLY) >= 0) { }
                if (errno != EMFILE)
                    throw std::runtime_error(
                        std::string("filling the table failed: ") + std::strerror(errno));
                return s;
            },
            puzzle::tooManyOpenFiles);
        // An open error without words of the program's own: the system's text.
        row(
            "symbolic link loop",
            [](const TempDir &d) {
                fs::create_symlink("zadani.txt", d / "zadani.txt");
                return Situation {d / "zadani.txt"};
            },
            "Too many levels of symbolic links");
        // /proc/self/mem is a regular file whose read at offset 0 fails with EIO.
        row(
            "read error", [](const TempDir &) { return device("/proc/self/mem"); },
            "Input/output error");
    }

    void messageAndNoDescriptorLeft()
    {
        QFETCH(Setup, setup);
        QFETCH(std::string, message);
        QFETCH(bool, readOnOverlayfs);
        TempDir dir;
        const bool overlay = onOverlayfs(dir.path());
        // In a child with a watchdog: a reader that waited for a FIFO's writer would hang here.
        const std::string result = inChild([&] {
            try {
                Situation s = setup(dir);
                const int before = openDescriptorCount();
                std::string out = errorOf(s.path) + "\n";
                out += std::to_string(openDescriptorCount() - before) + "\n";
                if (s.holder) {
                    s.holder->release();
                    out += errorOf(s.path);
                }
                return out;
            } catch (const Unavailable &e) {
                return std::string("<unavailable: ") + e.what() + ">";
            }
        });
        if (result.starts_with("<unavailable: "))
            QSKIP(result.c_str());
        const std::size_t end1 = result.find('\n');
        const std::size_t end2 = end1 == std::string::npos ? end1 : result.find('\n', end1 + 1);
        QVERIFY2(end2 != std::string::npos, result.c_str());
        if (overlay && readOnOverlayfs)
            QCOMPARE(result.substr(0, end1), noError(puzzleRows)); // on overlayfs
        else
            QCOMPARE(result.substr(0, end1), message);
        QCOMPARE(result.substr(end1 + 1, end2 - end1 - 1) + " descriptors left open",
            "0 descriptors left open");
        if (end2 + 1 < result.size()) // once the other process let go
            QCOMPARE(result.substr(end2 + 1), noError(puzzleRows));
    }

    // The errors with words of the program's own that no open of the table above meets on
    // Linux (a folder opens there; the reader refuses it as no regular file).
    void openErrorsWithTheirOwnWords_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<std::string>("message");
        QTest::newRow("EPERM") << EPERM << std::string(puzzle::accessDenied);
        QTest::newRow("EISDIR") << EISDIR << std::string(puzzle::accessDenied);
        QTest::newRow("ENFILE") << ENFILE << std::string(puzzle::tooManyOpenFiles);
    }

    void openErrorsWithTheirOwnWords()
    {
        QFETCH(int, error);
        QFETCH(std::string, message);
        QCOMPARE(puzzle::detail::openErrorMessage((unsigned long)(error)), message);
    }

    // ---------------------------------------------------------------------------------------
    // The read lease beyond the table

    // A writer that opens the file while we hold the lease breaks it, and the kernel signals
    // the lease holder, by default with SIGIO, which would end the program. The reader must
    // survive that, and every read either succeeds or is refused with accessDenied.
    void writerOpeningDuringReadDoesNotKillTheReader()
    {
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        QVERIFY(writeFile(file, std::string(8 << 20, '5') + "\n" + joined("\n").substr(10)));
        if (!leasesWork(dir.path()))
            QSKIP("the kernel grants no read lease here");

        // The opener counts the leases it broke (a run of refused opens is one) on a pipe
        // that never blocks it.
        int counts[2];
        QCOMPARE(::pipe(counts), 0);
        ::fcntl(counts[0], F_SETFL, O_NONBLOCK);
        ::fcntl(counts[1], F_SETFL, O_NONBLOCK);
        pid_t opener = ::fork();
        if (opener == 0) { // opens the file for writing again and again, never blocking
            ::close(counts[0]);
            ::signal(SIGTERM, SIG_DFL);
            long breaks = 0;
            bool refusing = false;
            const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < stop) {
                const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    refusing = false;
                    // A moment without a writer, in which the reader can take its lease: on
                    // one or two cores the open file would refuse nearly every read instead.
                    ::usleep(100);
                } else if (errno == EWOULDBLOCK) { // our lease was held, and is now broken
                    if (!refusing)
                        (void)!::write(counts[1], &++breaks, sizeof breaks);
                    refusing = true;
                }
            }
            ::_exit(0);
        }
        ::close(counts[1]);
        const auto stopOpener = [&opener] {
            if (opener > 0) {
                ::kill(opener, SIGKILL);
                ::waitpid(opener, nullptr, 0);
                opener = -1;
            }
        };
        // The opener and the pipe end with the test, whatever it found.
        const auto cleanup = qScopeGuard([&] {
            stopOpener();
            ::close(counts[0]);
        });
        QVERIFY2(opener > 0, std::strerror(errno));
        const std::string result = inChild(
            [&] {
                int ok = 0, denied = 0;
                for (int i = 0; i < 300; ++i) {
                    const std::string e = errorOf(file);
                    if (e == puzzle::accessDenied)
                        ++denied;
                    else if (e.rfind("<no error: [555555555]", 0) == 0)
                        ++ok;
                    else
                        return "unexpected: " + e;
                }
                return "survived (" + std::to_string(ok) + " read, " + std::to_string(denied)
                    + " refused)";
            },
            60);
        stopOpener();
        long breaks = 0, last = 0;
        while (::read(counts[0], &last, sizeof last) == sizeof last)
            breaks = last;
        QVERIFY2(result.starts_with("survived"), result.c_str());
        qInfo("%s; the writer broke %ld leases", result.c_str(), breaks);
        // Without a broken lease the run showed nothing about surviving one.
        if (breaks == 0)
            QSKIP("no writer's open met a held lease in this run: the reader was never signalled");
    }

    // A writer that asks for the file while a long read holds the lease ends that read at
    // once with "Access denied", rather than waiting for the whole scan (up to the kernel's
    // lease-break time, 45 s by default).
    void writerOpeningDuringReadEndsTheRead()
    {
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        QVERIFY(leasetest::makeLongLine(file));
        if (!leasesWork(dir.path()))
            QSKIP("the kernel grants no read lease here");
        std::string result;
        const auto writer = leasetest::writeDuringRead(file, [&] { result = errorOf(file); });
        QVERIFY2(writer.leaseSeen, "the reader took no lease");
        QVERIFY(!writer.opened);
        QCOMPARE(writer.error, EWOULDBLOCK);
        QCOMPARE(result, std::string(puzzle::accessDenied));
    }

    // The limit of the Linux check, as documented in inputfile_posix.cpp: the kernel grants a
    // lease only to the file's owner (or CAP_LEASE), and without one the reader reads the file
    // as any POSIX reader would, even while another program has it open for writing.
    void notTheOwnerReadsWithoutTheWriterCheck()
    {
        if (::geteuid() != 0)
            QSKIP("needs root, to read a file of root's as another user");
        TempDir dir;
        QCOMPARE(::chmod(dir.path().c_str(), 0755), 0);
        const fs::path file = dir / "zadani.txt";
        QVERIFY(writeFile(file, joined("\n")));
        QCOMPARE(::chmod(file.c_str(), 0644), 0);
        const int writer = ::open(file.c_str(), O_WRONLY | O_CLOEXEC); // held for writing
        QVERIFY2(writer >= 0, std::strerror(errno));
        const auto closeWriter = qScopeGuard([writer] { ::close(writer); });
        const std::string result = inChild([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                return std::string("<cannot drop to nobody: ") + std::strerror(errno) + ">";
            return errorOf(file);
        });
        if (result.rfind("<cannot drop to nobody", 0) == 0)
            QSKIP(result.c_str());
        QCOMPARE(result, noError(puzzleRows));
    }

    // After a read that succeeded (the table above covers those that fail).
    void noDescriptorToTheFileRemains()
    {
        TempDir dir;
        const fs::path file = dir / "zadani.txt";
        QVERIFY(writeFile(file, joined("\n")));
        const int before = openDescriptorCount();
        QCOMPARE(errorOf(file), noError(puzzleRows));
        QCOMPARE(openDescriptorCount(), before);
        const fs::path canonical = fs::canonical(file);
        for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const fs::path target = fs::read_symlink(entry.path(), error);
            QVERIFY2(target != canonical, entry.path().filename().c_str());
        }
    }
};

QTEST_APPLESS_MAIN(TestInputFilePosix)
#include "tst_inputfile_posix.moc"
