// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "testmain.h"

#include "forms/errorreport.h"
#include "forms/startupmessages.h"
#include "forms/tbutton.h"
#include "unit1.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <stdexcept>
#include <type_traits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

struct ProbeResult
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

ProbeResult runProcess(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QTemporaryDir cwd; // no zadani.txt in it
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(cwd.path());
    process.setProcessEnvironment(environment);
    process.start();
    if (!process.waitForFinished(30000))
        process.kill();
    // Lines end with CR LF on Windows, where standard output and error are text streams.
    const auto lines = [](const QByteArray &text) {
        return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    return {process.exitCode(), process.exitStatus(), lines(process.readAllStandardOutput()),
        lines(process.readAllStandardError())};
}

using Messages = QList<forms::StartupMessage>;

const QString reportChoices
    = QStringLiteral("\n\nChoose OK to go on, or Abort to end the program.");

// Runs action, which is to show the error report, and answer on the report once it is the
// active modal window. Returns whether it was. A report that is not found within five
// seconds fails at once: every dialog still open is closed, so that action returns instead
// of waiting in the report's event loop until ctest's timeout.
bool answerReport(
    const std::function<void()> &action, const std::function<void(QMessageBox *)> &answer)
{
    bool answered = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *report = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll.stop();
            answered = true;
            answer(report);
        } else if (waited.elapsed() > 5000) {
            poll.stop();
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                    dialog->reject();
        }
    });
    poll.start(10);
    action();
    poll.stop();
    return answered;
}

// What Qt logs while it tries to start a window system, as recorded from Qt 6.4.2 (Debian 12),
// 6.8.2 (Debian 13) and 6.11.2 (Debian unstable); where they differ, the name says which.
forms::StartupMessage foundNotLoaded(const char *platform)
{
    return {QtInfoMsg, "qt.qpa.plugin",
        QStringLiteral(
            "Could not load the Qt platform plugin \"%1\" in \"\" even though it was found.")
            .arg(QLatin1String(platform))};
}
const forms::StartupMessage x11NoDisplay {
    QtWarningMsg, "qt.qpa.xcb", QStringLiteral("could not connect to display :65000")};
const forms::StartupMessage noWaylandDisplay64 {
    QtCriticalMsg, "", QStringLiteral("Failed to create wl_display (No such file or directory)")};
const forms::StartupMessage noWaylandDisplay68 {
    QtWarningMsg, "", QStringLiteral("Failed to create wl_display (No such file or directory)")};
// Since Qt 6.5, whenever X11 fails.
const forms::StartupMessage cursorLibraryAdvice68 {QtWarningMsg, "qt.qpa.plugin",
    QStringLiteral("From 6.5.0, xcb-cursor0 or libxcb-cursor0 is needed to load the Qt xcb "
                   "platform plugin.")};
// Where the program leaves Wayland out before Qt starts.
const forms::StartupMessage waylandNoRuntimeFolder {
    QtWarningMsg, "qt.qpa.wayland", QStringLiteral("XDG_RUNTIME_DIR is not set")};
// Wayland's plugin not installed.
const forms::StartupMessage waylandNotFound {QtWarningMsg, "qt.qpa.plugin",
    QStringLiteral("Could not find the Qt platform plugin \"wayland\" in \"\"")};
const forms::StartupMessage noPlatformAtAll {QtFatalMsg, "default",
    QStringLiteral("This application failed to start because no Qt platform plugin could be "
                   "initialized. Reinstalling the application may fix this problem.\n\n"
                   "Available platform plugins are: minimal, offscreen, xcb, eglfs.\n")};
const forms::StartupMessage noRuntimeFolder {QtWarningMsg, "default",
    QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'")};
const forms::StartupMessage noDrmDevice {
    QtFatalMsg, "default", QStringLiteral("Could not find DRM device!")};

const QString x11Unreached = QStringLiteral("X11 (could not connect to display :65000)");
const QString x11Unloaded = QStringLiteral(
    "X11 (Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.)");
const QString waylandUnreached
    = QStringLiteral("Wayland (Failed to create wl_display (No such file or directory))");
const QString waylandLeftOut = QStringLiteral("Wayland (XDG_RUNTIME_DIR is not set)");
const QString waylandMissing
    = QStringLiteral("Wayland (Could not find the Qt platform plugin \"wayland\" in \"\")");

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void fullStopAppendedOnce_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no stop") << "File not found"
                                 << "File not found.";
        QTest::newRow("has stop") << "Access denied."
                                  << "Access denied.";
        QTest::newRow("ellipsis") << "Wait..."
                                  << "Wait...";
        QTest::newRow("other punctuation") << "Really?"
                                           << "Really?.";
        QTest::newRow("stop before space") << "End. "
                                           << "End. .";
        QTest::newRow("empty") << ""
                               << ".";
    }

    void fullStopAppendedOnce()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(forms::withFullStop(message), expected);
    }

    // An exception from a click handler shows the report; OK (and Escape) go on.
    void handlerExceptionShowsReport_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter takes the default") << int(Qt::Key_Return);
        QTest::newRow("escape goes on") << int(Qt::Key_Escape);
    }

    void handlerExceptionShowsReport()
    {
        QFETCH(int, key);
        QWidget window;
        auto *button = new forms::TButton(&window);
        int clicks = 0;
        button->OnClick = [&clicks] {
            ++clicks;
            throw std::runtime_error("Boom");
        };
        window.show();

        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QVERIFY2(answerReport([&] { button->click(); },
                     [&](QMessageBox *report) {
                         title = report->windowTitle();
                         text = report->text();
                         icon = report->icon();
                         buttons = report->standardButtons();
                         QTest::keyClick(report, Qt::Key(key));
                     }),
            "no error report");
        QCOMPARE(title, QStringLiteral("tst_application"));
        QCOMPARE(text, "Boom." + reportChoices);
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Abort);
        QVERIFY(!forms::Application->isTerminated());
        // The window goes on working.
        QVERIFY2(
            answerReport([&] { button->click(); }, [](QMessageBox *report) { report->close(); }),
            "no error report the second time");
        QCOMPARE(clicks, 2);
    }

    // OK and Abort look alike: neither carries an icon, even under a style that puts stock
    // icons on dialog buttons (Fusion on a desktop without a platform theme does).
    void reportButtonsHaveNoIcons()
    {
        class IconButtonsStyle : public QProxyStyle
        {
        public:
            IconButtonsStyle()
                : QProxyStyle(QStringLiteral("fusion"))
            {
            }
            int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *returnData) const override
            {
                if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
                    return 1;
                return QProxyStyle::styleHint(hint, option, widget, returnData);
            }
        };
        const auto restoreStyle = qScopeGuard(
            [previous = QApplication::style()->name()] { QApplication::setStyle(previous); });
        QApplication::setStyle(new IconButtonsStyle);
        bool okHasIcon = true, abortHasIcon = true;
        const bool answered
            = answerReport([] { forms::runEventHandler([] { throw std::runtime_error("Boom"); }); },
                [&](QMessageBox *report) {
                    okHasIcon = !report->button(QMessageBox::Ok)->icon().isNull();
                    abortHasIcon = !report->button(QMessageBox::Abort)->icon().isNull();
                    report->button(QMessageBox::Ok)->click();
                });
        QVERIFY2(answered, "no error report");
        QVERIFY(!okHasIcon);
        QVERIFY(!abortHasIcon);
    }

    // At the open-file limit a load still shows its report, with the limit's message. (That the
    // report is drawn on X11 there is checked on Xvfb, by tests/x11/input-edges.sh.)
    void reportShowsAtTheLimit()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir folder;
        const auto restoreFolder
            = qScopeGuard([previous = QDir::currentPath()] { QDir::setCurrent(previous); });
        QDir::setCurrent(folder.path());
        auto form = forms::newForm<TForm1>();
        form->show();
        auto *load = form->findChild<forms::TButton *>(QStringLiteral("Button1"));
        // A failed load first: UBSan checks a type on first sight through a pipe, which it
        // could not open at the limit.
        QVERIFY2(answerReport([&] { load->click(); }, [](QMessageBox *report) { report->close(); }),
            "no error report for the missing file");
        QFile puzzle(folder.filePath(QStringLiteral("zadani.txt")));
        QVERIFY(puzzle.open(QIODevice::WriteOnly));
        puzzle.write(QByteArray(".........\n").repeated(9));
        puzzle.close();

        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
        const auto liftLimit = [saved = limit] { setrlimit(RLIMIT_NOFILE, &saved); };
        const auto liftLimitOnFailure = qScopeGuard(liftLimit);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        limit.rlim_cur = rlim_t(lowestFree); // the soft limit only, so that it can be lifted
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);
        const auto opens = [] {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            return fd >= 0;
        };
        const bool openedBefore = opens();

        QString text;
        const bool answered = answerReport([&] { load->click(); },
            [&](QMessageBox *report) {
                text = report->text();
                report->close();
            });
        liftLimit(); // before the checks, whose report of a failure may need descriptors

        QVERIFY(!openedBefore);
        QVERIFY2(answered, "no error report at the limit");
        QCOMPARE(text, "Too many open files." + reportChoices);
#else
        QSKIP("Windows has no open-file limit a window depends on");
#endif
    }

    // A Wayland compositor finds the window's icon and name in the desktop entry whose name the
    // program gives Qt for the window's app_id: the entry the install puts in place.
    void desktopEntryIsTheWindowsName()
    {
        const QString name = QGuiApplication::desktopFileName();
        QVERIFY2(QFile::exists(QStringLiteral(DESKTOP_ENTRIES "/%1.desktop").arg(name)),
            qPrintable(name));
    }

    // The one line's reason from what Qt said while it tried: each platform of a list with its
    // own failure, however the list is written; one platform with the cause, not the first
    // warning on another matter.
    void failureReasonFromQtsWords_data()
    {
        QTest::addColumn<QString>("platforms");
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<QString>("reason");
        const Messages neitherAnswers {x11NoDisplay, foundNotLoaded("xcb"), noWaylandDisplay64,
            foundNotLoaded("wayland"), noPlatformAtAll};
        const QString bothUnreached = "tried " + x11Unreached + " and " + waylandUnreached;
        QTest::newRow("neither answers, 6.4") << "xcb;wayland" << neitherAnswers << bothUnreached;
        QTest::newRow("neither answers, 6.8 and 6.11")
            << "xcb;wayland"
            << Messages {x11NoDisplay, cursorLibraryAdvice68, foundNotLoaded("xcb"),
                   noWaylandDisplay68, foundNotLoaded("wayland"), noPlatformAtAll}
            << bothUnreached;
        QTest::newRow("names in capitals") << "XCB;Wayland" << neitherAnswers << bothUnreached;
        QTest::newRow("a platform's arguments")
            << "xcb:nograb;wayland" << neitherAnswers << bothUnreached;
        QTest::newRow("x11's plugin found, not loaded")
            << "xcb;wayland"
            << Messages {foundNotLoaded("xcb"), noWaylandDisplay64, foundNotLoaded("wayland"),
                   noPlatformAtAll}
            << "tried " + x11Unloaded + " and " + waylandUnreached;
        QTest::newRow("no wayland plugin")
            << "xcb;wayland"
            << Messages {x11NoDisplay, foundNotLoaded("xcb"), waylandNotFound, noPlatformAtAll}
            << "tried " + x11Unreached + " and " + waylandMissing;
        QTest::newRow("x11's plugin not loaded, no wayland plugin")
            << "xcb;wayland" << Messages {foundNotLoaded("xcb"), waylandNotFound, noPlatformAtAll}
            << "tried " + x11Unloaded + " and " + waylandMissing;
        // Qt was given X11 only; Wayland's reason comes last, from the program.
        QTest::newRow("wayland left out, 6.4")
            << "xcb;wayland"
            << Messages {x11NoDisplay, foundNotLoaded("xcb"), noPlatformAtAll,
                   waylandNoRuntimeFolder}
            << "tried " + x11Unreached + " and " + waylandLeftOut;
        QTest::newRow("wayland left out, 6.8 and 6.11")
            << "xcb;wayland"
            << Messages {x11NoDisplay, cursorLibraryAdvice68, foundNotLoaded("xcb"),
                   noPlatformAtAll, waylandNoRuntimeFolder}
            << "tried " + x11Unreached + " and " + waylandLeftOut;
        QTest::newRow("one platform without a display, 6.4")
            << "xcb" << Messages {x11NoDisplay, foundNotLoaded("xcb"), noPlatformAtAll}
            << "could not connect to display :65000";
        QTest::newRow("one platform without a display, 6.8 and 6.11")
            << "xcb"
            << Messages {x11NoDisplay, cursorLibraryAdvice68, foundNotLoaded("xcb"),
                   noPlatformAtAll}
            << "could not connect to display :65000";
        QTest::newRow("wayland alone, 6.8 and 6.11")
            << "wayland"
            << Messages {noWaylandDisplay68, foundNotLoaded("wayland"), noPlatformAtAll}
            << noWaylandDisplay68.text;
        QTest::newRow("one platform's plugin not loaded")
            << "xcb" << Messages {foundNotLoaded("xcb"), noPlatformAtAll}
            << "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.";
        QTest::newRow("eglfs without a runtime folder, 6.4")
            << "eglfs" << Messages {noRuntimeFolder, noDrmDevice} << "Could not find DRM device!";
        QTest::newRow("nothing said of the platform: Qt's last word")
            << "eglfs" << Messages {noRuntimeFolder} << noRuntimeFolder.text;
    }

    void failureReasonFromQtsWords()
    {
        QFETCH(QString, platforms);
        QFETCH(Messages, messages);
        QFETCH(QString, reason);
        QCOMPARE(forms::startupFailureReason(platforms, messages), reason);
    }

    // Where the user asked Qt to abort at its Nth warning or critical message, Qt counts each
    // message once and prints the one it aborts at, as in any Qt program; no line claims that
    // the window system failed.
    void fatalMessageVariables_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("platforms");
        QTest::addColumn<bool>("aborts");
        QTest::addColumn<QString>("firstLine"); // of standard error
        const QString unknownStyle
            = QStringLiteral("QApplication: invalid style override 'bogus' passed, ignoring it.");
        QTest::newRow("first warning, no display")
            << "QT_FATAL_WARNINGS"
            << "1"
            << "xcb" << true << "qt.qpa.xcb: could not connect to display :65000";
        QTest::newRow("first critical, no display")
            << "QT_FATAL_CRITICALS"
            << "1"
            << "xcb;wayland" << true << "qt.qpa.xcb: could not connect to display :65000";
        QTest::newRow("second warning, one warned") << "QT_FATAL_WARNINGS"
                                                    << "2"
                                                    << "offscreen" << false << unknownStyle;
        QTest::newRow("third warning, one warned") << "QT_FATAL_WARNINGS"
                                                   << "3"
                                                   << "offscreen" << false << unknownStyle;
    }

    void fatalMessageVariables()
    {
#ifdef Q_OS_WIN
        QSKIP("X11 and Wayland are Linux's");
#endif
        QFETCH(QString, variable);
        QFETCH(QString, count);
        QFETCH(QString, platforms);
        QFETCH(bool, aborts);
        QFETCH(QString, firstLine);
        QTemporaryDir runtime;
        QProcessEnvironment environment = waylandSessionWithoutX11();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_QPA_PLATFORM", platforms);
        environment.insert("QT_STYLE_OVERRIDE", "bogus");
        environment.insert(variable, count);
        const ProbeResult result
            = runProcess(QStringLiteral(STARTUP_PROBE), {"platform", "ok"}, environment);
        QVERIFY2(!result.err.contains("cannot start the window system"), qPrintable(result.err));
        QCOMPARE(result.err.section(u'\n', 0, 0), firstLine);
        if (aborts) {
            QCOMPARE(result.status, QProcess::CrashExit);
        } else {
            QCOMPARE(result.status, QProcess::NormalExit);
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.out, "platform=" + platforms + "\n");
        }
    }

    // No window without its components: newForm() is the only way to make one.
    void formWithoutLayoutIsRefused()
    {
        static_assert(!std::is_default_constructible_v<TForm1>);
        static_assert(!std::is_default_constructible_v<forms::TForm::Creation>);
        const auto restoreRule = qScopeGuard([previous = forms::requireLayoutDescription] {
            forms::requireLayoutDescription = previous;
        });
        forms::requireLayoutDescription = true;
        QVERIFY_THROWS_EXCEPTION(forms::LayoutNotFound, forms::newForm<forms::TForm>());
        try {
            forms::newForm<forms::TForm>();
        } catch (const forms::LayoutNotFound &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                QStringLiteral("forms::TForm has no layout description"));
        }
        forms::requireLayoutDescription = false;
        QVERIFY(forms::newForm<forms::TForm>());
    }

    // Exit codes and reports of the whole entry sequence, seen from outside.
    void entrySequence_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reportText");

        QTest::newRow("window closed") << QStringList {"close", "ok"} << 0 << "";
        QTest::newRow("missing puzzle, ok goes on")
            << QStringList {"load", "ok"} << 0 << "File not found.";
        QTest::newRow("missing puzzle, escape goes on")
            << QStringList {"load", "escape"} << 0 << "File not found.";
        QTest::newRow("missing puzzle, abort ends with 0")
            << QStringList {"load", "abort"} << 0 << "File not found.";
        QTest::newRow("failed creation ends with 217")
            << QStringList {"bare-form", "ok"} << 217 << "TBareForm has no layout description.";
        QTest::newRow("failed creation, abort ends with 0")
            << QStringList {"bare-form", "abort"} << 0 << "TBareForm has no layout description.";
    }

    void entrySequence()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, reportText);
        const ProbeResult result = runProcess(QStringLiteral(STARTUP_PROBE), arguments);
        QCOMPARE(result.status, QProcess::NormalExit);
        QCOMPARE(result.exitCode, exitCode);
        if (reportText.isEmpty()) {
            QVERIFY2(!result.out.contains("title="), qPrintable(result.out));
            return;
        }
        QVERIFY2(result.out.contains("title=startup_probe\n"), qPrintable(result.out));
        QVERIFY(result.out.contains(QStringLiteral("icon=%1\n").arg(int(QMessageBox::Critical))));
        QVERIFY2(result.out.contains("text=" + reportText + reportChoices + "\n"),
            qPrintable(result.out));
        QVERIFY(result.out.contains(QStringLiteral("default=%1\n").arg(int(QMessageBox::Ok))));
        QCOMPARE(result.out.contains("after-report=\n"), arguments.first() == "load");
    }

    // Without a window system the program ends with 217 and one line that names the display.
    void noDisplayEndsWith217_data()
    {
        QTest::addColumn<QString>("display"); // "unset": no DISPLAY at all
        QTest::addColumn<QString>("reason");
#ifdef Q_OS_WIN
        // No display to miss on Windows: the window system asked for is one Qt has no plugin for.
        QTest::newRow("no plugin for the window system")
            << "unset"
            << "Could not find the Qt platform plugin \"xcb\" in \"\"";
#else
        QTest::newRow("display that does not answer") << ":65000"
                                                      << "could not connect to display :65000";
        QTest::newRow("display unset") << "unset"
                                       << "could not connect to a display: DISPLAY is not set";
        QTest::newRow("display empty") << ""
                                       << "could not connect to a display: DISPLAY is not set";
#endif
    }

    void noDisplayEndsWith217()
    {
        QFETCH(QString, display);
        QFETCH(QString, reason);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("DISPLAY");
        if (display != "unset")
            environment.insert("DISPLAY", display);
        const ProbeResult result = runProcess(QStringLiteral(PROGRAM), {}, environment);
        QCOMPARE(result.status, QProcess::NormalExit);
        QCOMPARE(result.exitCode, 217);
        QCOMPARE(result.err, "sudoku-board: cannot start the window system: " + reason + "\n");
    }

    // Messages that Qt logs on other threads while the window system starts are all kept, and
    // the thread that creates the application stays Qt's main thread.
    void startupMessagesFromThreads()
    {
        const ProbeResult result = runProcess(QStringLiteral(STARTUP_PROBE), {"threads", "ok"});
        QCOMPARE(result.status, QProcess::NormalExit);
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.out.split(u'\n');
        QVERIFY2(lines.size() >= 2 && lines[0].startsWith("logged="), qPrintable(result.out));
        QVERIFY2(lines[0].mid(7).toInt() > 0, qPrintable(result.out));
        QCOMPARE(lines[1], "received=" + lines[0].mid(7));
        QVERIFY2(!result.err.contains(QLatin1String("not created in the main() thread")),
            qPrintable(result.err));
    }

    // A platform the user chose is kept, a list of them too (Qt tries them in order), even in a
    // Wayland session.
    void userPlatformKept_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("one platform") << "offscreen";
        QTest::newRow("a list whose first cannot start") << "xcb;offscreen";
    }

    void userPlatformKept()
    {
        QFETCH(QString, choice);
        QTemporaryDir runtime;
        QProcessEnvironment environment = waylandSessionWithoutX11();
        environment.insert("QT_QPA_PLATFORM", choice);
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        const ProbeResult result
            = runProcess(QStringLiteral(STARTUP_PROBE), {"platform", "ok"}, environment);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringLiteral("platform=offscreen\n"));
        // When a later platform of the list starts, the earlier ones' failures go unsaid, Qt's
        // advice on X11's cursor library too (the plugin loaded, so the library is there).
        QCOMPARE(result.err, QString());
    }

    // Unless the user chose, X11 comes first even in a Wayland session (the fixed border and the
    // window's place need it): here, where no X server answers and no Wayland compositor either,
    // the one line says that both were tried and why each failed, and nothing else is said. A
    // Wayland that libwayland could not look for is not asked.
    void x11FirstUnlessChosen_data()
    {
        QTest::addColumn<QString>("runtimeFolder"); // "made": a new folder; "unset"; or a path
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("waylandReason"); // empty: Qt's own, where it asked
        QTest::newRow("a runtime folder") << "made"
                                          << "sudoku-board-no-such-display"
                                          << "";
        QTest::newRow("no runtime folder") << "unset"
                                           << "sudoku-board-no-such-display"
                                           << "XDG_RUNTIME_DIR is not set";
        QTest::newRow("runtime folder empty") << ""
                                              << ""
                                              << "XDG_RUNTIME_DIR is not set";
        QTest::newRow("runtime folder a file") << "/dev/null"
                                               << "wayland-0"
                                               << "XDG_RUNTIME_DIR is not a folder";
        QTest::newRow("runtime folder not a path") << "run"
                                                   << "wayland-0"
                                                   << "XDG_RUNTIME_DIR is not a folder";
        QTest::newRow("no runtime folder, display a path") << "unset"
                                                           << "/nonexistent/sudoku-board-display"
                                                           << "";
    }

    void x11FirstUnlessChosen()
    {
#ifdef Q_OS_WIN
        QSKIP("the rule is Linux's: Windows has one window system");
#endif
        QFETCH(QString, runtimeFolder);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, waylandReason);
        QTemporaryDir made;
        QProcessEnvironment environment = waylandSessionWithoutX11();
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("WAYLAND_SOCKET");
        environment.insert("WAYLAND_DISPLAY", waylandDisplay);
        environment.remove("XDG_RUNTIME_DIR");
        if (runtimeFolder != "unset")
            environment.insert(
                "XDG_RUNTIME_DIR", runtimeFolder == "made" ? made.path() : runtimeFolder);
        const ProbeResult result
            = runProcess(QStringLiteral(STARTUP_PROBE), {"platform", "ok"}, environment);
        QCOMPARE(result.exitCode, 217);
        // Where Qt asked: Wayland's own failure where Qt's plugin for it is installed (Debian:
        // qt6-wayland, as setup.sh --test has it), else the loader's word that it is missing.
        const bool waylandInstalled
            = !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"))
                   .entryList({QStringLiteral("libqwayland*")})
                   .isEmpty();
        const QString wayland = !waylandReason.isEmpty() ? "Wayland (" + waylandReason + ")"
            : waylandInstalled                           ? waylandUnreached
                                                         : waylandMissing;
        QCOMPARE(result.err,
            "startup_probe: cannot start the window system: tried " + x11Unreached + " and "
                + wayland + "\n");
    }

    // The program gives Qt its choices of window system without leaving them in the environment
    // that child processes inherit (a session bus that libdbus starts outlives the program); a
    // user's own values stay as set. On an Xvfb of the test's own.
    void ownChoicesLeaveNoTrace_data()
    {
        QTest::addColumn<QStringList>("userValues");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the program's own")
            << QStringList {} << "platform=xcb\nQT_QPA_PLATFORM unset\nQT_XCB_NO_MITSHM unset\n";
        QTest::newRow("the user's") << QStringList {"QT_QPA_PLATFORM=xcb", "QT_XCB_NO_MITSHM=0"}
                                    << "platform=xcb\nQT_QPA_PLATFORM=xcb\nQT_XCB_NO_MITSHM=0\n";
        QTest::newRow("the user's, empty") << QStringList {
            "QT_XCB_NO_MITSHM="} << "platform=xcb\nQT_QPA_PLATFORM unset\nQT_XCB_NO_MITSHM=\n";
    }

    void ownChoicesLeaveNoTrace()
    {
#ifdef Q_OS_WIN
        QSKIP("X11's variables");
#else
        QFETCH(QStringList, userValues);
        QFETCH(QString, expected);
        QProcess xvfb;
        const auto stopXvfb = qScopeGuard([&xvfb] {
            xvfb.terminate();
            if (!xvfb.waitForFinished(5000))
                xvfb.kill();
            xvfb.waitForFinished();
        });
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            QSKIP("no Xvfb");
        xvfb.setStandardErrorFile(QProcess::nullDevice());
        xvfb.start(program, {"-displayfd", "1", "-nolisten", "tcp"});
        QByteArray display;
        while (!display.endsWith('\n') && xvfb.waitForReadyRead(10000))
            display += xvfb.readAllStandardOutput();
        QVERIFY2(!display.trimmed().isEmpty(), "Xvfb gave no display");
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", ':' + QString::fromLatin1(display.trimmed()));
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("QT_XCB_NO_MITSHM");
        for (const QString &value : userValues)
            environment.insert(value.section(u'=', 0, 0), value.section(u'=', 1));
        const ProbeResult result
            = runProcess(QStringLiteral(STARTUP_PROBE), {"environment", "ok"}, environment);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, expected);
#endif
    }

private:
    static QProcessEnvironment waylandSessionWithoutX11()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_SESSION_TYPE", "wayland");
        environment.insert("WAYLAND_DISPLAY", "sudoku-board-no-such-display");
        environment.insert("DISPLAY", ":65000");
        return environment;
    }
};

SUDOKU_TEST_MAIN(TestApplication)
#include "tst_application.moc"
