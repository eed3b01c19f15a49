// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// One canary for each guard in src/forms/qtfaults/: the fault shown on a stock Qt object, with
// no code of the program. Where the running Qt has the fault the check fails as expected; a Qt
// that mends it fails the canary, and the message names the guard that can go.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#ifdef SUDOKU_BOARD_ATSPI
#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#endif
#ifdef SUDOKU_BOARD_XCB
#include <QCloseEvent>
#include <QWidget>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstdio>
#include <optional>
#include <utility>

// The check that a Qt without the fault passes. Where this Qt has the fault it fails as
// expected; passed unexpectedly, its message says what the guard's file is to do.
#define CANARY(withoutFault, hasFault, fault, mended)                                              \
    do {                                                                                           \
        if (hasFault)                                                                              \
            QEXPECT_FAIL("", "this Qt has the fault: " fault, Continue);                           \
        QVERIFY2(withoutFault, "the fault: " fault "; without it: " mended);                       \
    } while (false)

namespace {

#ifdef SUDOKU_BOARD_XCB
// What needs a display of its own runs in a child process; each child mode answers with its
// exit code.
constexpr char childOption[] = "--canary-child";

class ClosedWindow : public QWidget
{
public:
    bool closed = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        closed = true;
        QWidget::closeEvent(event);
    }
};

// Another X client destroys a shown window (as `xdotool windowclose` does). 0 when Qt then
// closes or hides it, 1 when Qt goes on as if it were shown, 2 when it could not be tried.
int destroyFromOutside()
{
    ClosedWindow window;
    window.resize(200, 100);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(other)) {
        xcb_disconnect(other);
        return 2;
    }
    xcb_destroy_window(other, xcb_window_t(window.winId()));
    xcb_disconnect(other); // flushes the request first
    QTest::qWait(1000);
    return window.closed || !window.isVisible() ? 0 : 1;
}

#if defined(SUDOKU_BOARD_XCB) && defined(SUDOKU_BOARD_ATSPI)
// A line edit that Qt's AT-SPI bridge shows on the accessibility bus that the session bus's
// launcher names. Tells the object path of its text, then waits for a client's calls until it
// is ended.
int showToScreenReaders()
{
    QLineEdit edit(QStringLiteral(" 8"));
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit))
        return 2;
    std::printf("/org/a11y/atspi/accessible/%u\n",
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&edit)));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
#endif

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

int runChild(const QByteArray &mode)
{
    if (mode == "destroyed")
        return destroyFromOutside();
    if (mode == "grow")
        return growAtTheLimit();
#if defined(SUDOKU_BOARD_XCB) && defined(SUDOKU_BOARD_ATSPI)
    if (mode == "bridge")
        return showToScreenReaders();
#endif
    return 2;
}

#ifdef SUDOKU_BOARD_ATSPI
// What at-spi-bus-launcher offers on the session bus: the address of the accessibility bus,
// here the session bus itself.
class AccessibilityBusLauncher : public QDBusVirtualObject
{
public:
    explicit AccessibilityBusLauncher(QString address)
        : m_address(std::move(address))
    {
    }
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != u"GetAddress")
            return false;
        connection.send(message.createReply(m_address));
        return true;
    }

private:
    QString m_address;
};
#endif

// Starts a server that writes where it can be reached as its first line (an X display's number,
// a bus's address), and returns that line; nothing when it is not found or says nothing.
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

#ifdef SUDOKU_BOARD_ATSPI
// Counts the calls that reach an object of a connection.
class CountedCalls : public QDBusVirtualObject
{
public:
    int calls = 0;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        ++calls;
        connection.send(message.createReply());
        return true;
    }
};
#endif

#if defined(SUDOKU_BOARD_XCB) && defined(SUDOKU_BOARD_ATSPI)
// A stock line edit " 8" that Qt's AT-SPI bridge serves from a child process, on an Xvfb and a
// bus of the test's own, and a client of that bus.
class BridgedLineEdit
{
public:
    enum class Start { Ready, NoXvfb, NoBus, Failed };

    ~BridgedLineEdit()
    {
        QDBusConnection::disconnectFromBus(clientName);
        stopServer(m_child);
        stopServer(m_bus);
        stopServer(m_xvfb);
    }

    Start start()
    {
        std::optional<QProcessEnvironment> environment = ownDisplay(m_xvfb);
        if (!environment)
            return Start::NoXvfb;
        // A bus that starts no service of the system's, such as the accessibility registry.
        if (!m_config.open())
            return fail(QStringLiteral("no file for the bus's configuration"));
        m_config.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                       "<auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        m_config.close();
        const QString address = startServer(m_bus, QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + m_config.fileName(), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
        if (address.isEmpty())
            return Start::NoBus;
        m_client = QDBusConnection::connectToBus(address, clientName);
        m_launcher.emplace(address);
        if (!m_client.isConnected()
            || !m_client.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &*m_launcher)
            || !m_client.registerService(QStringLiteral("org.a11y.Bus")))
            return fail(QStringLiteral("the test's client could not serve the bus's launcher"));

        // The child's session bus is the test's; Qt's bridge starts without a screen reader.
        environment->insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        environment->insert(
            QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment->remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        m_child.setProcessEnvironment(*environment);
        m_child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_child.start(QCoreApplication::applicationFilePath(),
            {QLatin1String(childOption), QStringLiteral("bridge")});
        // The child asks the launcher for the address meanwhile, so the events go on.
        QByteArray line;
        const bool told = QTest::qWaitFor(
            [&] {
                line += m_child.readAllStandardOutput();
                return line.endsWith('\n') || m_child.state() == QProcess::NotRunning;
            },
            20000);
        m_path = QString::fromLatin1(line.trimmed());
        if (!told || m_path.isEmpty())
            return fail(QStringLiteral("the child showed no line edit"));
        // The child holds two connections to the bus, its session's and its bridge's: the
        // bridge is the one that answers for the edit's path.
        const auto findBridge = [this] {
            for (const QString &each : m_client.interface()->registeredServiceNames().value()) {
                if (each.startsWith(u':') && each != m_client.baseService()) {
                    m_service = each;
                    if (characterCount() == 2)
                        return true;
                }
            }
            return false;
        };
        if (!QTest::qWaitFor(findBridge, 20000))
            return fail(QStringLiteral("no bridge answered for %1: %2").arg(m_path, m_answered));
        return Start::Ready;
    }

    QString failure() const { return m_failure; }
    bool childRuns() { return !m_child.waitForFinished(100); }

    QDBusMessage call(
        const QString &interface, const QString &member, const QVariantList &arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, interface, member);
        call.setArguments(arguments);
        return m_client.call(call, QDBus::Block, 3000);
    }

    // What the bridge tells of the edit's length; -1 when it does not answer.
    int characterCount()
    {
        const QDBusMessage answer
            = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("CharacterCount")});
        if (answer.type() != QDBusMessage::ReplyMessage) {
            m_answered = answer.errorName();
            return -1;
        }
        m_answered = answer.arguments().value(0).value<QDBusVariant>().variant().toString();
        return m_answered.toInt();
    }

private:
    Start fail(const QString &why)
    {
        m_failure = why;
        return Start::Failed;
    }

    QProcess m_xvfb;
    QProcess m_bus;
    QProcess m_child;
    QTemporaryFile m_config;
    static constexpr QLatin1StringView clientName {"canary client"};

    QDBusConnection m_client {clientName};
    std::optional<AccessibilityBusLauncher> m_launcher;
    QString m_path;
    QString m_service;
    QString m_answered;
    QString m_failure;
};

// Starts a BridgedLineEdit for a test function, which is skipped where a server is missing.
#define START_BRIDGED_LINE_EDIT(edit)                                                              \
    do {                                                                                           \
        const BridgedLineEdit::Start started = (edit).start();                                     \
        if (started == BridgedLineEdit::Start::NoXvfb)                                             \
            QSKIP("no Xvfb");                                                                      \
        if (started == BridgedLineEdit::Start::NoBus)                                              \
            QSKIP("no dbus-daemon");                                                               \
        QVERIFY2(started == BridgedLineEdit::Start::Ready, qPrintable((edit).failure()));          \
    } while (false)
#endif

} // namespace

class TestQtFaults : public QObject
{
    Q_OBJECT

private slots:
    // qtfaults/readonlyinputmethod.h: what an input method sends to a read-only line edit that
    // has the focus and its whole text selected, as a given has after Tab.
    void readOnlyLineEditRefusesInputMethodText_data()
    {
        QTest::addColumn<QString>("preedit");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<int>("replaceFrom");
        QTest::addColumn<int>("replaceLength");
        QTest::newRow("a commit") << QString() << QStringLiteral("5") << 0 << 0;
        QTest::newRow("a range replaced") << QString() << QString() << -1 << 1;
        QTest::newRow("a composition over the selection")
            << QStringLiteral("e") << QString() << 0 << 0;
    }

    void readOnlyLineEditRefusesInputMethodText()
    {
        QFETCH(QString, preedit);
        QFETCH(QString, commit);
        QFETCH(int, replaceFrom);
        QFETCH(int, replaceLength);
        QLineEdit edit(QStringLiteral(" 8"));
        edit.setReadOnly(true);
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        edit.setFocus();
        edit.selectAll();
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit, replaceFrom, replaceLength);
        QApplication::sendEvent(&edit, &event);
        // From Qt 6.8 the edit tells input methods that it takes no text, so that Qt's compose
        // input sends it none; the text that reaches it is still inserted.
        qInfo("Qt::ImEnabled: %d", edit.inputMethodQuery(Qt::ImEnabled).toBool());
        CANARY(edit.text() == QStringLiteral(" 8"), true,
            "a read-only line edit takes an input method's text",
            "src/forms/qtfaults/readonlyinputmethod.h can go once the oldest Qt supported is "
            "without it");
    }

#ifdef SUDOKU_BOARD_ATSPI
    // qtfaults/atspirequests.cpp changes the call that Qt's bridge handles through a copy of it.
    // Here the fault is what the guard relies on: a Qt whose copy detaches leaves the call as it
    // came, and the guard no longer limits anything.
    void dbusMessageCopySharesArguments()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.example"),
            QStringLiteral("/org/a11y/atspi/accessible/1"),
            QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("InsertText"));
        call.setArguments({1, QStringLiteral("5"), 60});
        QDBusMessage copy = call;
        copy.setArguments({1, QStringLiteral("5"), 1});
        CANARY(call.arguments().value(2) == QVariant(60), true,
            "QDBusMessage::setArguments changes every copy of a message",
            "src/forms/qtfaults/atspirequests.cpp limits no call on this Qt; make it change "
            "the call another way");
    }
#endif

#if defined(SUDOKU_BOARD_XCB) && defined(SUDOKU_BOARD_ATSPI)
    // qtfaults/atspirequests.cpp: a client's calls to Qt's AT-SPI bridge, which serves a stock
    // line edit " 8" in a child process on a bus and an Xvfb of the test's own. After the call
    // the bridge is asked how many characters the edit holds: a Qt without the fault answers
    // within seconds, and 3 (" 58") after the insertion.
    void atspiCallsTakenAsTheyCome_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<int>("characters");
        QTest::newRow("an insertion's length beyond its text")
            << QStringLiteral("org.a11y.atspi.EditableText") << QStringLiteral("InsertText")
            << QVariantList {1, QStringLiteral("5"), 60} << 3;
        QTest::newRow("the extents of the largest range")
            << QStringLiteral("org.a11y.atspi.Text") << QStringLiteral("GetRangeExtents")
            << QVariantList {0, INT_MAX, 0u} << 2;
        QTest::newRow("a call with too few arguments")
            << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("GetChildAtIndex")
            << QVariantList {} << 2;
    }

    void atspiCallsTakenAsTheyCome()
    {
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(int, characters);
        BridgedLineEdit edit;
        START_BRIDGED_LINE_EDIT(edit);
        edit.call(interface, member, arguments);
        const int counted = edit.characterCount();
        qInfo("characters after the call: %d; the child %s", counted,
            edit.childRuns() ? "runs" : "ended");
        CANARY(counted == characters, true, "Qt's AT-SPI bridge takes a call as it comes",
            "src/forms/qtfaults/atspirequests.cpp need not limit this call where this Qt is the "
            "oldest supported");
    }

    // qtfaults/atspiboundedranges.cpp: the same bridge asked for the text's ranges in a box
    // (x, y, width, height, coordinate type, horizontal and vertical clip type).
    void atspiBoundedRangesAnswered()
    {
        BridgedLineEdit edit;
        START_BRIDGED_LINE_EDIT(edit);
        const QDBusMessage answer = edit.call(QStringLiteral("org.a11y.atspi.Text"),
            QStringLiteral("GetBoundedRanges"), {0, 0, 100, 100, 0u, 0u, 0u});
        qInfo("the answer: %s",
            qPrintable(answer.type() == QDBusMessage::ReplyMessage ? answer.signature()
                                                                   : answer.errorName()));
        CANARY(answer.type() == QDBusMessage::ReplyMessage, true,
            "Qt's AT-SPI bridge never answers GetBoundedRanges",
            "src/forms/qtfaults/atspiboundedranges.cpp can go once the oldest Qt supported "
            "answers it, for the bridge's own answer and the guard's would both be sent");
    }
#endif

#ifdef SUDOKU_BOARD_XCB
    // qtfaults/destroyedwindows_x11.cpp: a window that another X client destroys, on an Xvfb of
    // the test's own.
    void destroyedWindowIsClosed()
    {
        QProcess xvfb;
        const auto stop = qScopeGuard([&xvfb] { stopServer(xvfb); });
        const std::optional<QProcessEnvironment> environment = ownDisplay(xvfb);
        if (!environment)
            QSKIP("no Xvfb");
        const ChildResult child = runChildProcess(QStringLiteral("destroyed"), 20000, *environment);
        QVERIFY2(child.finished && (child.exitCode == 0 || child.exitCode == 1),
            qPrintable(QStringLiteral("exit code %1").arg(child.exitCode)));
        CANARY(child.exitCode == 0, true,
            "a window destroyed by another X client stays shown as far as Qt knows",
            "src/forms/qtfaults/destroyedwindows_x11.cpp can go once the oldest Qt supported "
            "is without it");
    }
#endif
#ifdef SUDOKU_BOARD_ATSPI
    // A call of 64 MiB to an object of the main thread, over a plain peer connection, and a
    // small call after it: the second never arrives (Qt 6.4.2; 6.8.2 reads it).
    void largeCallLeavesConnectionDeaf()
    {
        QDBusServer server;
        QVERIFY(server.isConnected());
        CountedCalls object;
        connect(&server, &QDBusServer::newConnection, &object, [&object](const QDBusConnection &c) {
            QDBusConnection(c).registerVirtualObject(QStringLiteral("/object"), &object);
        });
        QDBusConnection client
            = QDBusConnection::connectToPeer(server.address(), QStringLiteral("client"));
        const auto disconnect
            = qScopeGuard([] { QDBusConnection::disconnectFromPeer(QStringLiteral("client")); });
        QVERIFY(client.isConnected());
        QDBusMessage call = QDBusMessage::createMethodCall(QString(), QStringLiteral("/object"),
            QStringLiteral("local.Test"), QStringLiteral("Call"));
        call.setArguments({QString(64 * 1024 * 1024, u'x')});
        QVERIFY(client.send(call));
        QTRY_COMPARE_WITH_TIMEOUT(object.calls, 1, 30000);
        call.setArguments({});
        QVERIFY(client.send(call));
        const bool arrived = QTest::qWaitFor([&object] { return object.calls == 2; }, 3000);
        CANARY(arrived, QT_VERSION < QT_VERSION_CHECK(6, 8, 0),
            "after a message of 63 MiB or more a connection reads nothing more",
            "src/forms/qtfaults/dbusreadlimit.cpp can go once the oldest Qt supported is "
            "without it");
    }
#endif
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
#ifdef SUDOKU_BOARD_XCB
    if (argc == 3 && qstrcmp(argv[1], childOption) == 0)
        return runChild(argv[2]);
#endif
    TestQtFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtfaults.moc"
