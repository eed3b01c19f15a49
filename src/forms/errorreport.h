// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace forms {

// The text of an error report: the message, a full stop unless it ends with one.
QString withFullStop(const QString &message);

// What an exception says, for the report and for a failure before the window system is ready.
QString exceptionMessage(const std::exception_ptr &error);

// The modal error report with the system's error icon: go on (the default, also Escape and the
// close box) or abort. True when the user chose abort.
bool showErrorReport(const QString &title, const QString &message, QWidget *parent);

} // namespace forms
