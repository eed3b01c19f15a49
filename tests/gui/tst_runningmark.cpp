// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
//
// The running mark (runningmark_windows.cpp) as the installer of any account sees it: every
// user may open it for SYNCHRONIZE and for nothing more, and a second copy keeps it while it
// runs, whichever copy made it. Under Wine there is one user, but Wine checks a DACL as
// Windows does: a mark that grants only SYNCHRONIZE denies its own user MUTEX_ALL_ACCESS, as
// another account's mark would. The copies are this program run again with --hold-mark.
#include "forms/runningmark.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

const wchar_t *const markName = L"Global\\" SUDOKU_BOARD_RUNNING_MUTEX;
constexpr char holdFlag[] = "--hold-mark";

// A copy of the program: takes the mark, says so, and runs until its stdin closes.
int holdMark()
{
    forms::holdRunningMark();
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    char c = 0;
    DWORD n = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n != 0) { }
    return 0;
}

struct HandleCloser
{
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The mark opened as the installer opens it: 0 when it exists, else the Win32 error.
DWORD openForSynchronize()
{
    const Handle h(OpenMutexW(SYNCHRONIZE, FALSE, markName));
    return h ? 0 : GetLastError();
}

// A copy of the program that holds the mark until it is ended.
class Copy
{
public:
    Copy()
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QString::fromLatin1(holdFlag)});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Copy() { end(); }

    // Its word on the mark: "held", or why there is none.
    QString reply()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(20000))
                return QStringLiteral("<no reply: %1>").arg(m_process.errorString());
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }

    bool end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.closeWriteChannel();
        if (m_process.waitForFinished(20000))
            return m_process.exitCode() == 0;
        m_process.kill();
        m_process.waitForFinished(20000);
        return false;
    }

private:
    QProcess m_process;
};

} // namespace

class TestRunningMark : public QObject
{
    Q_OBJECT

private slots:
    // Its DACL, read back: one ACE that allows SYNCHRONIZE to Everyone, so that any account's
    // installer can open it and no one can change it. Read through READ_CONTROL, which the
    // mark's owner has by ownership.
    void everyUserMaySynchronizeAndNoMore()
    {
        Copy copy;
        QCOMPARE(copy.reply(), u"held");
        Handle h(OpenMutexW(READ_CONTROL, FALSE, markName));
        QVERIFY2(h, qPrintable(QStringLiteral("READ_CONTROL: error %1").arg(GetLastError())));
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        QCOMPARE(GetSecurityInfo(h.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                     nullptr, &dacl, nullptr, &descriptor),
            DWORD(ERROR_SUCCESS));
        const auto freeDescriptor = qScopeGuard([&] { LocalFree(descriptor); });
        QVERIFY(dacl != nullptr);
        QCOMPARE(int(dacl->AceCount), 1);
        void *ace = nullptr;
        QVERIFY(GetAce(dacl, 0, &ace));
        const auto *allowed = static_cast<const ACCESS_ALLOWED_ACE *>(ace);
        QCOMPARE(int(allowed->Header.AceType), ACCESS_ALLOWED_ACE_TYPE);
        QCOMPARE(allowed->Mask, DWORD(SYNCHRONIZE));
        PSID everyone = nullptr;
        QVERIFY(ConvertStringSidToSidW(L"WD", &everyone));
        const auto freeSid = qScopeGuard([&] { LocalFree(everyone); });
        QVERIFY(EqualSid(const_cast<DWORD *>(&allowed->SidStart), everyone));

        QCOMPARE(openForSynchronize(), DWORD(0));
        QVERIFY(!Handle(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, markName)));
        QCOMPARE(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        h.reset();
        QVERIFY(copy.end());
        QCOMPARE(openForSynchronize(), DWORD(ERROR_FILE_NOT_FOUND));
    }

    // While a second copy runs, the mark stays after the first one ends, and goes with the
    // second; "another account" is a mark that grants this user SYNCHRONIZE alone.
    void secondCopyKeepsTheMark_data()
    {
        QTest::addColumn<bool>("firstIsAnotherAccount");
        QTest::newRow("first copy of this account") << false;
        QTest::newRow("first copy of another account") << true;
    }
    void secondCopyKeepsTheMark()
    {
        QFETCH(bool, firstIsAnotherAccount);
        std::optional<Copy> first;
        Handle foreign;
        if (firstIsAnotherAccount) {
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            QVERIFY(ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"D:P(A;;0x00100000;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
            SECURITY_ATTRIBUTES attributes {sizeof attributes, descriptor, FALSE};
            foreign.reset(CreateMutexExW(&attributes, markName, 0, SYNCHRONIZE));
            LocalFree(descriptor);
            QVERIFY(foreign);
        } else {
            QCOMPARE(first.emplace().reply(), u"held");
        }
        Copy second;
        QCOMPARE(second.reply(), u"held");
        QVERIFY(!first || first->end());
        foreign.reset();
        QCOMPARE(openForSynchronize(), DWORD(0));
        QVERIFY(second.end());
        QCOMPARE(openForSynchronize(), DWORD(ERROR_FILE_NOT_FOUND));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 2 && qstrcmp(argv[1], holdFlag) == 0)
        return holdMark();
    QCoreApplication application(argc, argv);
    TestRunningMark test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runningmark.moc"
