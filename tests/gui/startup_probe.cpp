// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The program's entry sequence with a scripted user, for tests that look at exit codes.
//   startup_probe SCENARIO ANSWER
// SCENARIO: "bare-form" creates a window class without a layout description;
//           "load" presses the load button (run it where there is no zadani.txt);
//           "close" closes the window right after it is shown;
//           "threads" logs from four threads while the window system starts and prints how
//           many messages were logged and how many reached the message handler;
//           "platform" prints the window system Qt started on and ends;
//           "environment" prints it and what the environment, as a child process would
//           inherit it, holds of the window system's variables.
// ANSWER:   "ok", "escape" or "abort": how the error report, if one shows, is answered.
// The report's title, icon and text are printed to standard output.
#include "forms/startup.h"
#include "forms/tapplication.h"
#include "forms/tbutton.h"
#include "unit1.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const char *g_scenario = "";
const char *g_answer = "";

class TBareForm : public forms::TForm
{
    Q_OBJECT

public:
    using forms::TForm::TForm;
};
TBareForm *BareForm = nullptr;

void answerReportWhenShown()
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto *report = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!report)
            return;
        timer->stop();
        std::printf("title=%s\nicon=%d\ntext=%s\nbuttons=%d\ndefault=%d\n",
            qPrintable(report->windowTitle()), int(report->icon()), qPrintable(report->text()),
            int(report->standardButtons()), int(report->standardButton(report->defaultButton())));
        std::fflush(stdout);
        if (std::strcmp(g_answer, "abort") == 0)
            report->button(QMessageBox::Abort)->click();
        else if (std::strcmp(g_answer, "escape") == 0)
            QTest::keyClick(report, Qt::Key_Escape);
        else
            report->defaultButton()->click();
    });
    timer->start(10);
}

std::atomic<int> g_received {0};

// Counts the threads' messages and passes on every other, such as Qt's own warnings.
void countingHandler(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (text == QLatin1String("from a thread"))
        ++g_received;
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

void logFromThreadsWhileStarting()
{
    qInstallMessageHandler(countingHandler);
    // Qt takes the first thread that needs its per-thread data for the main thread: here that
    // would be whichever logging thread loads the logging rules at the first message. In the
    // program no other thread uses Qt before the application object exists, so neither do
    // these. Otherwise Qt warns that the application was not created in the main thread, and
    // at exit drops the real main thread's data unfreed.
    QThread::currentThread();
    std::atomic<bool> stop {false};
    std::atomic<int> logged {0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            while (!stop) {
                qWarning("from a thread");
                ++logged;
            }
        });
    }
    forms::Application->Initialize();
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
    std::printf("logged=%d\nreceived=%d\n", logged.load(), g_received.load());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    g_scenario = argv[1];
    g_answer = argv[2];
    return forms::runProgram(argc, argv, [] {
        forms::requireLayoutDescription = true;
        if (std::strcmp(g_scenario, "threads") == 0) {
            logFromThreadsWhileStarting();
            return 0;
        }
        forms::Application->Initialize();
        if (std::strcmp(g_scenario, "platform") == 0) {
            std::printf("platform=%s\n", qPrintable(QGuiApplication::platformName()));
            return 0;
        }
        if (std::strcmp(g_scenario, "environment") == 0) {
            std::printf("platform=%s\n", qPrintable(QGuiApplication::platformName()));
            for (const char *name : {"QT_QPA_PLATFORM", "QT_XCB_NO_MITSHM"}) {
                const char *value = std::getenv(name);
                std::printf("%s%s%s\n", name, value ? "=" : " unset", value ? value : "");
            }
            return 0;
        }
        answerReportWhenShown();
        if (std::strcmp(g_scenario, "bare-form") == 0)
            forms::Application->CreateForm(BareForm);
        forms::Application->CreateForm(Form1);
        if (std::strcmp(g_scenario, "load") == 0) {
            QTimer::singleShot(0, [] {
                Form1->findChild<forms::TButton *>(QStringLiteral("Button1"))->click();
                std::printf("after-report=%s\n", qPrintable(Form1->cell(1)->text()));
                std::fflush(stdout);
                // After abort the process must end by itself, with the window still open.
                if (std::strcmp(g_answer, "abort") != 0)
                    Form1->close();
            });
        } else if (std::strcmp(g_scenario, "close") == 0) {
            QTimer::singleShot(0, [] { Form1->close(); });
        }
        return forms::Application->Run();
    });
}

#include "startup_probe.moc"
