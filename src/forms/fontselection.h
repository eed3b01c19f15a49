// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QStringList>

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

// The families for a text in `family`: it first, then the faces Qt would fall back to for a
// character it lacks, in Qt's order. On Windows without the faces Qt 6.4 reads past the end of
// their metrics for (a character map but no outline metrics, such as a colour-bitmap emoji face),
// and long enough that Qt's own fallback walk, which would reach them, never begins. Elsewhere
// just `family`.
QStringList loadableFallbacks(const QString &family);

// After the window system started: once the first window has painted, the application's font
// (the error report's and the button's) and every line edit's fall back to loadableFallbacks()
// only.
void keepFallbacksLoadable();

} // namespace forms
