// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// Makes screen readers see the components as a person does: a read-only edit is not
// editable, and a component outside the window's client area is not showing. Call once,
// after the QApplication exists.
void installAccessibleInterfaces();

} // namespace forms
