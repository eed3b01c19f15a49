// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

class QDBusConnection;
class QDBusMessage;

namespace forms {

// Answers a client's Text.GetBoundedRanges call on the connection it came by, as Qt's bridge
// means to (no range), where the bridge's own answer is never sent. False for any other call.
bool answerBoundedRanges(const QDBusMessage &call, const QDBusConnection &connection);

} // namespace forms
