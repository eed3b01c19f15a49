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
#include <QStandardPaths>
#include <QTest>
#ifdef SUDOKU_BOARD_ATSPI
#include <QDBusMessage>
#endif
#ifdef SUDOKU_BOARD_XCB
#include <QCloseEvent>
#include <QWidget>

#include <xcb/xcb.h>
#endif

#include <cstdio>

// The check that a Qt without the fault passes. Where this Qt has the fault it fails as
// expected; passed unexpectedly, its message says what the guard's file is to do.
#define CANARY(withoutFault, hasFault, fault, mended)                                              \
    do {                                                                                           \
        if (hasFault)                                                                              \
            QEXPECT_FAIL("", "this Qt has the fault: " fault, Continue);                           \
        QVERIFY2(withoutFault, "the fault: " fault "; without it: " mended);                       \
    } while (false)

namespace {

// What needs a display of its own runs in a child process; each child mode answers with its
// exit code.
constexpr char childOption[] = "--canary-child";

#ifdef SUDOKU_BOARD_XCB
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
#endif

int runChild(const QByteArray &mode)
{
#ifdef SUDOKU_BOARD_XCB
    if (mode == "destroyed")
        return destroyFromOutside();
#endif
    return 2;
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

#ifdef SUDOKU_BOARD_XCB
    // qtfaults/destroyedwindows_x11.cpp: a window that another X client destroys, on an Xvfb of
    // the test's own.
    void destroyedWindowIsClosed()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            QSKIP("no Xvfb");
        QProcess server;
        server.start(xvfb,
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
        const auto stop = qScopeGuard([&server] {
            server.terminate();
            server.waitForFinished();
        });
        QByteArray display;
        while (!display.endsWith('\n') && server.waitForReadyRead(10000))
            display += server.readAllStandardOutput();
        QVERIFY2(!display.trimmed().isEmpty(), "Xvfb gave no display");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), ':' + QString::fromLatin1(display.trimmed()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const ChildResult child = runChildProcess(QStringLiteral("destroyed"), 20000, environment);
        QVERIFY2(child.finished && (child.exitCode == 0 || child.exitCode == 1),
            qPrintable(QStringLiteral("exit code %1").arg(child.exitCode)));
        CANARY(child.exitCode == 0, true,
            "a window destroyed by another X client stays shown as far as Qt knows",
            "src/forms/qtfaults/destroyedwindows_x11.cpp can go once the oldest Qt supported "
            "is without it");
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
