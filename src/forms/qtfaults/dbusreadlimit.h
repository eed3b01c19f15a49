// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

class QDBusConnection;

namespace forms {

// Lets a connection take calls of any size D-Bus carries without ceasing to read: call before
// the first large one arrives. False where the limit cannot be changed.
bool keepReadingLargeCalls(const QDBusConnection &connection);

} // namespace forms
