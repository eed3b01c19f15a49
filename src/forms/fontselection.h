// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QStringList>

#include <functional>
#include <future>
#include <thread>

namespace forms {

// Before the first text is drawn: lets fontconfig offer Qt only upright faces of regular weight
// and normal width. Does nothing where fontconfig is not used or the user chose a configuration.
void selectRegularFaces();

// Runs selectRegularFaces() on a thread of its own, so that fontconfig reads its configuration
// and caches while the window system starts; wait() (or the destructor) joins it. Qt must not
// ask fontconfig for anything before then. The start-up's other work beside the window system,
// then, runs on that thread after it, also where the selection itself cannot run there (and on
// the caller where fontconfig is not used), but only once applicationMade() (or wait()) says the
// application object exists: while it is being
// made, Qt replaces its library paths, where image plugins are looked up, without a lock.
class RegularFaceSelection
{
public:
    explicit RegularFaceSelection(std::function<void()> then = {});
    ~RegularFaceSelection() { wait(); }
    RegularFaceSelection(const RegularFaceSelection &) = delete;
    RegularFaceSelection &operator=(const RegularFaceSelection &) = delete;

    void applicationMade();
    void wait();

private:
    std::promise<void> m_made;
    bool m_madeSaid = false;
    std::function<void()> m_then; // where it runs on the caller, at applicationMade()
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
