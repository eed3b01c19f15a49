// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/errorreport.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace forms {

QString withFullStop(const QString &message)
{
    return message.endsWith(u'.') ? message : message + u'.';
}

QString exceptionMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool showErrorReport(const QString &title, const QString &message, QWidget *parent)
{
    // The title is set here, not left to Qt, which would fall back to its display name.
    QMessageBox report(QMessageBox::Critical, title,
        withFullStop(message)
            + QStringLiteral("\n\nChoose OK to go on, or Abort to end the program."),
        QMessageBox::Ok | QMessageBox::Abort, parent);
    report.setObjectName(QStringLiteral("errorReport"));
    report.setDefaultButton(QMessageBox::Ok);
    report.setEscapeButton(QMessageBox::Ok);
    // Some styles give OK a stock icon and Abort none. Windows' and GTK's own message boxes
    // show no icons on their buttons, so neither does the report.
    for (QAbstractButton *button : report.buttons())
        button->setIcon(QIcon());
    return report.exec() == QMessageBox::Abort;
}

} // namespace forms
