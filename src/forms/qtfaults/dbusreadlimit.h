// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

class QDBusConnection;

namespace forms {

// Lets a connection take calls of any size D-Bus carries without ceasing to read: call before
// the first large one arrives. False where the limit is not changed: this Qt reads on by
// itself, or the limit cannot be reached.
bool keepReadingLargeCalls(const QDBusConnection &connection);

} // namespace forms
