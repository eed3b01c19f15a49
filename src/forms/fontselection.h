// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <thread>

namespace forms {

// Before the first text is drawn: lets fontconfig offer Qt only upright faces of regular weight
// and normal width. Does nothing where fontconfig is not used or the user chose a configuration.
void selectRegularFaces();

// Runs selectRegularFaces() on a thread of its own, so that fontconfig reads its configuration
// and caches while the window system starts; wait() (or the destructor) joins it. Qt must not
// ask fontconfig for anything before then. Where fontconfig is not used, nothing.
class RegularFaceSelection
{
public:
    RegularFaceSelection();
    ~RegularFaceSelection() { wait(); }
    RegularFaceSelection(const RegularFaceSelection &) = delete;
    RegularFaceSelection &operator=(const RegularFaceSelection &) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace forms
