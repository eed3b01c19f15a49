// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// Before the first text is drawn: lets fontconfig offer Qt only upright faces of regular weight
// and normal width. Does nothing where fontconfig is not used or the user chose a configuration.
void selectRegularFaces();

} // namespace forms
