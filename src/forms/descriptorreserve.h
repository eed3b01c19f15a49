// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

namespace forms {

// While it lives, the few descriptors the program holds back from its start are free for the
// error report's window; afterwards what is free again is held back again. POSIX systems:
// descriptorreserve_posix.cpp; Windows: descriptorreserve_windows.cpp.
class DescriptorsForTheReport
{
public:
    DescriptorsForTheReport();
    ~DescriptorsForTheReport();
    DescriptorsForTheReport(const DescriptorsForTheReport &) = delete;
    DescriptorsForTheReport &operator=(const DescriptorsForTheReport &) = delete;
};

} // namespace forms
