// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/descriptorreserve.h"

namespace forms {

// Windows has no such limit on handles that a window needs.
DescriptorsForTheReport::DescriptorsForTheReport() = default;
DescriptorsForTheReport::~DescriptorsForTheReport() = default;

} // namespace forms
