// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// One canary for each guard in src/forms/qtfaults/: the fault shown on a stock Qt object, with
// no code of the program. Where the running Qt has the fault the check fails as expected; a Qt
// that mends it fails the canary, and the message names the guard that can go.
#include <QApplication>
#include <QTest>
#ifdef SUDOKU_BOARD_ATSPI
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QScopeGuard>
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

} // namespace

class TestQtFaults : public QObject
{
    Q_OBJECT

private slots:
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
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TestQtFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtfaults.moc"
