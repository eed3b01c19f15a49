// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tapplication.h"
#include "forms/accessible.h"
#include "forms/fontselection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace forms {

bool RequireDerivedFormResource = false;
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

// Qt does not let exceptions pass through its event loop: catch them where it dispatches.
class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            if (Application)
                Application->HandleException(std::current_exception());
            return false;
        }
    }
};

// While the window system starts, Qt reports a failure as several warnings and then aborts.
// Say it in one line and end with the start-up failure code instead.
QtMessageHandler g_previousHandler = nullptr;
QString g_programName;
QList<std::pair<QtMsgType, QString>> g_heldBack;

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        QString reason = text.section(u'\n', 0, 0);
        for (const auto &[heldType, heldText] : std::as_const(g_heldBack)) {
            if (heldType != QtDebugMsg && heldType != QtInfoMsg) {
                reason = heldText.section(u'\n', 0, 0);
                break;
            }
        }
        std::fprintf(stderr, "%s: cannot start the window system: %s\n", qPrintable(g_programName),
            qPrintable(reason));
        std::fflush(stderr);
        std::_Exit(startupFailureExitCode);
    }
    Q_UNUSED(context);
    g_heldBack.append({type, text});
}

} // namespace

QString withFullStop(const QString &message)
{
    return message.endsWith(u'.') ? message : message + u'.';
}

void loadFormLayout(TForm &form, const char *className)
{
    if (!form.loadLayout() && RequireDerivedFormResource)
        throw EResNotFound(std::string(className) + " has no layout description");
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
#ifdef Q_OS_WIN
    // The program declares itself not DPI-aware; Qt would otherwise make the process aware.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:dpiawareness=0");
#endif
    if (!QCoreApplication::instance()) {
        // Before Qt asks fontconfig for the first time, or it loads the full set.
        selectRegularFaces();
        g_programName = programName(m_argv);
        g_previousHandler = qInstallMessageHandler(startupMessageHandler);
        m_qapp = std::make_unique<GuardedApplication>(m_argc, m_argv);
        qInstallMessageHandler(g_previousHandler);
        QMessageLogContext context;
        for (const auto &[type, text] : std::as_const(g_heldBack))
            qt_message_output(type, context, text);
        g_heldBack.clear();
    }
    installAccessibleInterfaces();

    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icon-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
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
