// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/startup.h"
#include "forms/accessible.h"
#include "forms/errorreport.h"
#include "forms/fontselection.h"
#include "forms/pngicon.h"
#include "forms/startupmessages.h"
#include "forms/startupplatform.h"
#include "forms/tapplication.h"

#include <QApplication>

#include <cstdio>

namespace forms {

std::unique_ptr<QApplication> startWindowSystem(int &argc, char **argv, const QString &programName)
{
    std::unique_ptr<QApplication> application;
    choosePlatform();
    if (!QCoreApplication::instance()) {
        // Before Qt asks fontconfig for the first time (at the first text laid out), or it
        // loads the full set; meanwhile the window system starts.
        RegularFaceSelection fonts;
        holdBackMessages(programName);
        {
            const NoStartupDialogs noMessageBox;
            application = std::make_unique<QApplication>(argc, argv);
        }
        releaseMessages();
        fonts.wait();
        keepFallbacksLoadable();
    }
    installAccessibleInterfaces();

    // An X11 window carries every size of its icon, all asked for when the window is created:
    // they are read while the window is built.
    const PngIconRead read = QGuiApplication::platformName() == u"xcb" ? PngIconRead::AllAhead
                                                                       : PngIconRead::WhenAsked;
    QApplication::setWindowIcon(
        pngIcon(QStringLiteral(":/icon-%1.png"), {SUDOKU_BOARD_ICON_SIZES}, read));
    return application;
}

int runProgram(int argc, char **argv, void (*body)())
{
    TApplication application(argc, argv);
    try {
        body();
    } catch (...) {
        if (!QCoreApplication::instance()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(application.title()),
                qPrintable(exceptionMessage(std::current_exception())));
            return startupFailureExitCode;
        }
        application.handleException(std::current_exception());
        return application.isTerminated() ? 0 : startupFailureExitCode;
    }
    return 0;
}

} // namespace forms
