// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tapplication.h"
#include "forms/accessible.h"
#include "forms/fontselection.h"
#include "forms/pngicon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <cwchar>
#include <windows.h>
#endif

namespace forms {

TApplication *Application = nullptr;

namespace {

constexpr int startupFailureExitCode = 217;

QString messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString programName(char **argv)
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return argv && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName()
                           : QString();
}

// While the window system starts, Qt reports a failure as several warnings and then aborts.
// Say it in one line and end with the start-up failure code instead. Qt logs from whatever
// thread it runs on, so the held-back messages are guarded.
std::mutex g_heldBackMutex;
bool g_holdingBack = false;
QtMessageHandler g_previousHandler = nullptr;
QString g_programName;
QList<std::pair<QtMsgType, QString>> g_heldBack;

QString startupFailureReason(const QString &fatalText)
{
    QString reason = fatalText.section(u'\n', 0, 0);
    for (const auto &[heldType, heldText] : std::as_const(g_heldBack)) {
        if (heldType != QtDebugMsg && heldType != QtInfoMsg) {
            reason = heldText.section(u'\n', 0, 0);
            break;
        }
    }
    // Qt names the display it tried, which is nothing when DISPLAY is unset or empty.
    if (reason == QLatin1String("could not connect to display "))
        reason = QStringLiteral("could not connect to a display: DISPLAY is not set");
    return reason;
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(g_heldBackMutex);
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot start the window system: %s\n", qPrintable(g_programName),
            qPrintable(startupFailureReason(text)));
        std::fflush(stderr);
        std::_Exit(startupFailureExitCode);
    }
    if (!g_holdingBack) { // logged on another thread as the start-up ended
        lock.unlock();
        g_previousHandler(type, context, text);
        return;
    }
    g_heldBack.append({type, text});
}

void holdBackMessages()
{
    const std::lock_guard lock(g_heldBackMutex);
    g_holdingBack = true;
    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
}

void releaseMessages()
{
    qInstallMessageHandler(g_previousHandler);
    QList<std::pair<QtMsgType, QString>> held;
    {
        const std::lock_guard lock(g_heldBackMutex);
        g_holdingBack = false;
        held.swap(g_heldBack);
    }
    QMessageLogContext context;
    for (const auto &[type, text] : std::as_const(held))
        qt_message_output(type, context, text);
}

#ifdef Q_OS_UNIX
// At the open-file limit the error report could not even be drawn: each new X11 window gets
// its pixels as shared memory whose descriptor the X server sends, and a process that cannot
// receive it waits for the reply forever. So a few descriptors are held back for the report.
class DescriptorReserve
{
public:
    DescriptorReserve() { take(); }
    ~DescriptorReserve() { release(); }
    DescriptorReserve(const DescriptorReserve &) = delete;
    DescriptorReserve &operator=(const DescriptorReserve &) = delete;

    void take()
    {
        for (int &fd : m_fds) {
            if (fd < 0)
                fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        }
    }
    void release()
    {
        for (int &fd : m_fds) {
            if (fd >= 0)
                ::close(std::exchange(fd, -1));
        }
    }

private:
    // The report took two under X11 with Qt's own theme: the icon theme's cache, which Qt
    // then keeps open, and the window's shared memory. Other themes may open more.
    std::array<int, 4> m_fds {-1, -1, -1, -1};
};
#else
// Windows has no such limit on handles that a window needs.
class DescriptorReserve
{
public:
    void take() { }
    void release() { }
};
#endif

DescriptorReserve g_descriptorReserve;

// Gives the reserve to the report while it is shown; takes back what is free afterwards.
struct ReserveReleased
{
    ReserveReleased() { g_descriptorReserve.release(); }
    ~ReserveReleased() { g_descriptorReserve.take(); }
    ReserveReleased(const ReserveReleased &) = delete;
    ReserveReleased &operator=(const ReserveReleased &) = delete;
};

#ifdef Q_OS_WIN
// A release build of Qt that finds no usable platform plugin shows a message box of its own
// before its fatal error (unless the process has a console) and waits for a click. The start-up
// failure is reported as on every system instead: while it lives, no dialog (the window class
// of a message box) can be created on this thread.
class DialogsRefused
{
public:
    DialogsRefused()
        : m_hook(SetWindowsHookExW(WH_CBT, refuse, nullptr, GetCurrentThreadId()))
    {
    }
    DialogsRefused(const DialogsRefused &) = delete;
    DialogsRefused &operator=(const DialogsRefused &) = delete;
    ~DialogsRefused()
    {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
    }

private:
    static LRESULT CALLBACK refuse(int code, WPARAM wParam, LPARAM lParam)
    {
        wchar_t name[8] = {};
        if (code == HCBT_CREATEWND && GetClassNameW(reinterpret_cast<HWND>(wParam), name, 8) != 0
            && std::wcscmp(name, L"#32770") == 0)
            return 1; // the window is not created
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK m_hook;
};
#endif

} // namespace

QString withFullStop(const QString &message)
{
    return message.endsWith(u'.') ? message : message + u'.';
}

TApplication::TApplication(int &argc, char **argv)
    : m_argc(argc)
    , m_argv(argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    m_forms.clear();
    m_qapp.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // The platform, unless the user chose one.
#ifdef Q_OS_WIN
    // The program declares itself not DPI-aware; Qt would otherwise make the process aware.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:dpiawareness=0");
#elif QT_CONFIG(xcb)
    // X11 first, through XWayland under a Wayland session: the fixed border needs X11's size
    // increments, and Wayland lets no window choose its place. Qt tries the list in order, so
    // Wayland still serves where no X server can be reached.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
#endif
    if (!QCoreApplication::instance()) {
        // Before Qt asks fontconfig for the first time (at the first text laid out), or it
        // loads the full set; meanwhile the window system starts.
        RegularFaceSelection fonts;
        g_programName = programName(m_argv);
        holdBackMessages();
        {
#ifdef Q_OS_WIN
            const DialogsRefused noMessageBox;
#endif
            m_qapp = std::make_unique<QApplication>(m_argc, m_argv);
        }
        releaseMessages();
        fonts.wait();
    }
    installAccessibleInterfaces();

    // An X11 window carries every size of its icon, all asked for when the window is created:
    // they are read while the window is built.
    const PngIconRead read = QGuiApplication::platformName() == u"xcb" ? PngIconRead::AllAhead
                                                                       : PngIconRead::WhenAsked;
    QApplication::setWindowIcon(
        pngIcon(QStringLiteral(":/icon-%1.png"), {16, 32, 48, 64, 128, 256}, read));
}

void TApplication::adoptForm(std::unique_ptr<TForm> form)
{
    if (!m_mainForm)
        m_mainForm = form.get();
    m_forms.push_back(std::move(form));
}

void TApplication::Run()
{
    if (m_terminated || !m_mainForm)
        return;
    m_mainForm->show();
    QApplication::exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    QCoreApplication::exit(0);
}

QString TApplication::Title() const
{
    return programName(m_argv);
}

void TApplication::HandleException(std::exception_ptr error)
{
    const ReserveReleased forTheReport; // outlives the report's window
    QWidget *parent = m_mainForm && m_mainForm->isVisible() ? m_mainForm : nullptr;
    // The title is set here, not left to Qt, which would fall back to its display name.
    QMessageBox report(QMessageBox::Critical, Title(),
        withFullStop(messageOf(error))
            + QStringLiteral("\n\nChoose OK to go on, or Abort to end the program."),
        QMessageBox::Ok | QMessageBox::Abort, parent);
    report.setObjectName(QStringLiteral("errorReport"));
    report.setDefaultButton(QMessageBox::Ok);
    report.setEscapeButton(QMessageBox::Ok);
    // Some styles give OK a stock icon and Abort none. Windows' and GTK's own message boxes
    // show no icons on their buttons, so neither does the report.
    for (QAbstractButton *button : report.buttons())
        button->setIcon(QIcon());
    if (report.exec() == QMessageBox::Abort)
        Terminate();
}

void runEventHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        if (!Application)
            throw;
        Application->HandleException(std::current_exception());
    }
}

int runProgram(int argc, char **argv, void (*body)())
{
    TApplication application(argc, argv);
    try {
        body();
    } catch (...) {
        if (!QCoreApplication::instance()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(application.Title()),
                qPrintable(messageOf(std::current_exception())));
            return startupFailureExitCode;
        }
        application.HandleException(std::current_exception());
        return application.Terminated() ? 0 : startupFailureExitCode;
    }
    return 0;
}

} // namespace forms
