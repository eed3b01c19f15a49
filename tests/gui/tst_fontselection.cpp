// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/fontselection.h"

#include <QScopeGuard>
#include <QTest>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>
#include <optional>
#include <utility>

namespace {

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
};

// No application object: the selection runs before the start-up makes one.
int main(int argc, char *argv[])
{
    TestFontSelection test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fontselection.moc"
