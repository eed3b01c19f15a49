// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/startup.h"
#include "forms/accessible.h"
#include "forms/errorreport.h"
#include "forms/fontselection.h"
#include "forms/qtfaults/destroyedwindows.h"
#include "forms/qtfaults/xcbsharedmemory.h"
#include "forms/startupmessages.h"
#include "forms/startupplatform.h"
#include "forms/tapplication.h"
#include "forms/windowicon.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace forms {

namespace {

// The platforms the user chose, as Qt reads them: -platform's value, else QT_QPA_PLATFORM's.
QString userPlatforms(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

} // namespace

void TApplication::Initialize()
{
    if (!QCoreApplication::instance()) {
        if (const QString shortage = startupShortage(); !shortage.isEmpty())
            failStartup(title(), shortage);
        PlatformChoice platform {userPlatforms(m_argc, m_argv), {}, {}};
        if (platform.platforms.isEmpty())
            platform = choosePlatform();
        // Given as an argument, not in the environment that child processes inherit.
        m_qtArguments.assign(m_argv, m_argv + m_argc);
        m_platformArgument = platform.forQt.toLocal8Bit();
        if (!m_platformArgument.isEmpty())
            m_qtArguments.insert(m_qtArguments.begin() + qMin(m_argc, 1),
                {const_cast<char *>("-platform"), m_platformArgument.data()});
        m_qtArgc = int(m_qtArguments.size());
        m_qtArguments.push_back(nullptr);
        const XcbSharedMemoryOff noSharedMemory; // until the thread below has ended
        // Before Qt asks fontconfig for the first time (at the first text laid out), or it
        // loads the full set; meanwhile the window system starts.
        RegularFaceSelection fonts;
        holdBackMessages(title(), platform.platforms, platform.leftOut);
        refuseStartupDialogs();
        m_qapp = std::make_unique<QApplication>(m_qtArgc, m_qtArguments.data());
        allowStartupDialogs();
        releaseMessages();
        fonts.wait();
    }
    // The name of the desktop entry, which Wayland compositors match with the window's app_id.
    QGuiApplication::setDesktopFileName(QStringLiteral(SUDOKU_BOARD_APP_ID));
    installAccessibleInterfaces();
    closeDestroyedWindows();
    // An X11 window carries every size of its icon, all asked for as the window is created.
    QApplication::setWindowIcon(
        iconOf(readIconImages(QStringLiteral(":/icon-%1.png"), {SUDOKU_BOARD_ICON_SIZES})));
}

int runProgram(int argc, char **argv, int (*body)())
{
    TApplication application(argc, argv);
    try {
        return body();
    } catch (...) {
        if (!QCoreApplication::instance()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(application.title()),
                qPrintable(exceptionMessage(std::current_exception())));
            return startupFailureExitCode;
        }
        application.handleException(std::current_exception());
        return application.isTerminated() ? 0 : startupFailureExitCode;
    }
}

} // namespace forms
