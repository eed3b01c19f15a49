// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
// Qt fault: a read-only line edit inserts an input method's text that reaches it: a commit, a
// composition over its selection or a replaced range changes a given.
// In Qt: src/widgets/widgets/qwidgetlinecontrol.cpp (QWidgetLineControl::processInputMethodEvent
// never asks whether the edit is read-only); below 6.8 src/widgets/widgets/qlineedit.cpp also
// tells input methods that a read-only edit takes text (Qt::ImEnabled), so they all send it.
// Measured: Qt 6.4.2, 6.8.2 and 6.11.2 insert the text that reaches them; 6.8.2 and 6.11.2
// answer Qt::ImEnabled false, so that Qt's compose input sends a given nothing.
// Canary: tst_qtfaults::readOnlyLineEditRefusesInputMethodText
// Delete when: every Qt the program supports refuses the text in a read-only line edit itself.
#pragma once

#include <QInputMethodEvent>

namespace forms::qtfaults {

// Whether the event would change a line edit's text; only an input method's selection does not.
inline bool changesText(const QInputMethodEvent &event)
{
    return !event.commitString().isEmpty() || !event.preeditString().isEmpty()
        || event.replacementLength() != 0;
}

} // namespace forms::qtfaults
