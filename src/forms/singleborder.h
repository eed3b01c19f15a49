// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

class TForm;

// The border bsSingle asks for, by each system's own means: tform_windows.cpp on Windows,
// fixedborder.cpp elsewhere.

// When the style is chosen, before the native window exists.
void prepareSingleBorder(TForm &form);

// When the window is first shown: its border stays fixed from then on.
void holdSingleBorder(TForm &form);

} // namespace forms
