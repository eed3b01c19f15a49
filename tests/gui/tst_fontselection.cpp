// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/fontselection.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

namespace {

const char *g_program = "";
constexpr char thenUsesQt[] = "--then-uses-qt";

std::atomic<bool> g_watching = false;
std::atomic<int> g_numbersRead = 0;
std::atomic<int> g_readOutsideCLocale = 0;

// A variable's name and its value, none when it is not set.
std::pair<const char *, std::optional<QByteArray>> environmentVariable(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return {name, std::nullopt};
    return {name, qgetenv(name)};
}

} // namespace

// Fontconfig reads every number of its configuration with strtod(). This one, found before the C
// library's (an executable's symbols come first), notes in which locale each call ran and
// passes it on.
extern "C" double strtod(const char *__restrict text, char **__restrict end) noexcept
{
    using Strtod = double (*)(const char *, char **);
    static const auto next = reinterpret_cast<Strtod>(dlsym(RTLD_NEXT, "strtod"));
    if (g_watching) {
        ++g_numbersRead;
        // The thread's own locale, not the process's, which setlocale() changes at any time.
        const locale_t current = uselocale(locale_t {});
        if (current == LC_GLOBAL_LOCALE || std::strcmp(nl_langinfo_l(RADIXCHAR, current), ".") != 0)
            ++g_readOutsideCLocale;
    }
    return next(text, end);
}

class TestFontSelection : public QObject
{
    Q_OBJECT

private slots:
    // Qt sets the process's locale on the main thread while fontconfig parses its configuration:
    // the parse must not depend on it.
    void parsesInAThreadsOwnCLocale_data()
    {
        QTest::addColumn<bool>("startupNotification");
        QTest::newRow("on a thread of its own") << false;
        QTest::newRow("on the calling thread, with a startup notification") << true;
    }

    void parsesInAThreadsOwnCLocale()
    {
        QFETCH(bool, startupNotification);
        const auto restoreEnvironment
            = qScopeGuard([saved = std::array {environmentVariable("FONTCONFIG_FILE"),
                               environmentVariable("FONTCONFIG_SYSROOT"),
                               environmentVariable("DESKTOP_STARTUP_ID")}] {
                  for (const auto &[name, value] : saved) {
                      if (value)
                          qputenv(name, *value);
                      else
                          qunsetenv(name);
                  }
                  g_watching = false;
              });
        qunsetenv("FONTCONFIG_FILE");
        qunsetenv("FONTCONFIG_SYSROOT");
        if (startupNotification)
            qputenv("DESKTOP_STARTUP_ID", "tst_fontselection");
        else
            qunsetenv("DESKTOP_STARTUP_ID");
        g_numbersRead = 0;
        g_readOutsideCLocale = 0;
        g_watching = true;
        {
            forms::RegularFaceSelection selection;
            selection.wait();
        }
        g_watching = false;
        QVERIFY2(g_numbersRead > 0, "no number read: strtod() saw nothing of fontconfig's parse");
        QCOMPARE(g_readOutsideCLocale.load(), 0);
        QCOMPARE(uselocale(locale_t {}), LC_GLOBAL_LOCALE); // this thread's locale as it was
    }

    // The start-up's other work (the window icon's images) runs beside the caller, on the
    // selection's thread, also where the selection itself stays on the caller's.
    void thenRunsBeside_data()
    {
        QTest::addColumn<bool>("startupNotification");
        QTest::newRow("plain start") << false;
        QTest::newRow("with a startup notification") << true;
    }

    void thenRunsBeside()
    {
        QFETCH(bool, startupNotification);
        const auto restoreEnvironment
            = qScopeGuard([saved = environmentVariable("DESKTOP_STARTUP_ID")] {
                  if (saved.second)
                      qputenv(saved.first, *saved.second);
                  else
                      qunsetenv(saved.first);
              });
        if (startupNotification)
            qputenv("DESKTOP_STARTUP_ID", "tst_fontselection");
        else
            qunsetenv("DESKTOP_STARTUP_ID");
        std::thread::id ranOn;
        {
            forms::RegularFaceSelection selection([&ranOn] { ranOn = std::this_thread::get_id(); });
            selection.wait();
        }
        QVERIFY(ranOn != std::thread::id());
        QVERIFY(ranOn != std::this_thread::get_id());
    }

    // Work beside the start may use Qt only once the application object exists: while it is
    // made, Qt replaces its library paths without a lock (a read of them meanwhile, as an image
    // reader's plugin lookup, can crash), and a thread that touched Qt first would be taken for
    // Qt's main thread. In a child process, where nothing of Qt ran yet.
    void thenWaitsForTheApplication()
    {
        const char *const arguments[] = {g_program, thenUsesQt, nullptr};
        pid_t child = -1;
        QCOMPARE(posix_spawn(&child, g_program, nullptr, nullptr,
                     const_cast<char *const *>(arguments), environ),
            0);
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

int main(int argc, char *argv[])
{
    g_program = argv[0];
    // The child of thenWaitsForTheApplication: nothing of Qt has run on this thread yet.
    if (argc == 2 && std::strcmp(argv[1], thenUsesQt) == 0) {
        std::atomic<bool> applicationExisted = false;
        forms::RegularFaceSelection selection([&applicationExisted] {
            applicationExisted = QCoreApplication::instance() != nullptr;
            const QObject beside;
        });
        // Qt says so as the application object is made on a thread it does not take for main.
        static std::atomic<int> warnings = 0;
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                ++warnings;
            std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        // Time enough for then to run first, were it not held back.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        {
            const QCoreApplication application(argc, argv);
            selection.applicationMade();
            selection.wait();
        }
        if (!applicationExisted)
            std::fprintf(stderr, "then ran before the application object existed\n");
        return warnings == 0 && applicationExisted ? 0 : 1;
    }
    TestFontSelection test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fontselection.moc"
