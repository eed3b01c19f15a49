// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// One canary for each guard in src/forms/qtfaults/: the fault shown on a stock Qt object, with
// no code of the program. Where the running Qt has the fault the check fails as expected; a Qt
// that mends it fails the canary, and the message names the guard that can go.
#include <QApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <optional>

#ifdef SUDOKU_BOARD_XCB
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

// The check that a Qt without the fault passes. Where this Qt has the fault it fails as
// expected; passed unexpectedly, its message says what the guard's file is to do.
#define CANARY(withoutFault, hasFault, fault, mended)                                              \
    do {                                                                                           \
        if (hasFault)                                                                              \
            QEXPECT_FAIL("", "this Qt has the fault: " fault, Continue);                           \
        QVERIFY2(withoutFault, "the fault: " fault "; without it: " mended);                       \
    } while (false)

namespace {

// The faults that hang a process are shown in a child process, which a parent can end; each
// child mode answers with its exit code.
constexpr char childOption[] = "--canary-child";

#ifdef SUDOKU_BOARD_XCB
// A shown window grows while the process is at its open-file limit, so that Qt needs a new
// buffer for its pixels. 0 once it is drawn, 2 when it could not be tried.
int growAtTheLimit()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 2;
    const rlimit saved = limit;
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowestFree < 0)
        return 2;
    ::close(lowestFree);
    limit.rlim_cur = rlim_t(lowestFree); // the soft limit only, so that it can be lifted
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 2;
    window.resize(800, 600);
    window.repaint();
    QCoreApplication::processEvents();
    setrlimit(RLIMIT_NOFILE, &saved);
    return 0;
}
// Starts a server that prints its display's number on its standard output; that number, or
// nothing where it cannot start.
QString startServer(QProcess &server, const QString &name, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return {};
    server.setStandardErrorFile(QProcess::nullDevice()); // Xvfb tells of each display in use
    server.start(program, arguments);
    QByteArray line;
    while (!line.endsWith('\n') && server.waitForReadyRead(10000))
        line += server.readAllStandardOutput();
    return QString::fromUtf8(line.trimmed());
}

void stopServer(QProcess &server)
{
    if (server.state() == QProcess::NotRunning)
        return;
    server.terminate();
    if (!server.waitForFinished(5000)) {
        server.kill();
        server.waitForFinished();
    }
}

// An environment for a child on its own Xvfb, or none when Xvfb cannot start.
std::optional<QProcessEnvironment> ownDisplay(QProcess &xvfb)
{
    const QString display = startServer(xvfb, QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
            QStringLiteral("tcp")});
    if (display.isEmpty())
        return std::nullopt;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), ':' + display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

struct ChildResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

ChildResult runChildProcess(const QString &mode, int milliseconds,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(childOption), mode});
    ChildResult result;
    if (!child.waitForStarted())
        return result;
    result.finished = child.waitForFinished(milliseconds);
    if (!result.finished) {
        child.kill();
        child.waitForFinished();
    }
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    result.output = child.readAllStandardOutput().trimmed();
    return result;
}

#endif

int runChild([[maybe_unused]] const QByteArray &mode)
{
#ifdef SUDOKU_BOARD_XCB
    if (mode == "grow")
        return growAtTheLimit();
#endif
    return 3;
}

} // namespace

class TestQtFaults : public QObject
{
    Q_OBJECT

private slots:
#ifdef SUDOKU_BOARD_XCB
    // qtfaults/xcbsharedmemory.h: a window that grows at the open-file limit, on an Xvfb of the
    // test's own. Without X11's shared memory (the guard's choice) it is drawn; with it, Qt
    // waits for the new buffer's descriptor, which the process cannot take, or, where libxcb
    // sees the descriptor dropped, loses the connection and ends with 1.
    void sharedMemoryWindowAtTheLimit()
    {
        QProcess xvfb;
        const auto stop = qScopeGuard([&xvfb] { stopServer(xvfb); });
        std::optional<QProcessEnvironment> environment = ownDisplay(xvfb);
        if (!environment)
            QSKIP("no Xvfb");
        environment->insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("1"));
        const ChildResult guarded = runChildProcess(QStringLiteral("grow"), 20000, *environment);
        QVERIFY2(guarded.finished && guarded.exitCode == 0,
            qPrintable(
                QStringLiteral("without shared memory: exit code %1").arg(guarded.exitCode)));
        environment->remove(QStringLiteral("QT_XCB_NO_MITSHM"));
        const ChildResult child = runChildProcess(QStringLiteral("grow"), 5000, *environment);
        qInfo("with shared memory the child %s",
            child.finished ? qPrintable(QStringLiteral("ended with %1").arg(child.exitCode))
                           : "waited for good");
        CANARY(child.finished && child.exitCode == 0, true,
            "a window at the open-file limit waits for good for its shared-memory buffer, or "
            "loses its X connection",
            "src/forms/qtfaults/xcbsharedmemory.h can go once the oldest Qt supported is "
            "without it");
    }
#endif
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], childOption) == 0)
        return runChild(argv[2]);
    TestQtFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtfaults.moc"
