// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QLineEdit>

#include <optional>

namespace forms {

// A single-line edit with the two input modes the board uses and select-on-entry.
//  - NumbersOnly refuses typed text (from a key or an input method) with anything but 0-9, and
//    does not show an input method's composition it would refuse; editing keys, shortcuts,
//    pasted text and text set by the program pass unfiltered (so no QValidator, which filters
//    all).
//  - ReadOnly refuses every change by the user, from a key or an input method (a commit, a
//    composition, a replaced range: QLineEdit takes those even when read-only,
//    qtfaults/readonlyinputmethod.h); the field still takes focus, selects and copies, and shows
//    the window's colour behind its text, as read-only fields do on Windows.
//  - A composition that is refused leaves the field as it was before it began: text, cursor and
//    selection.
//  - AutoSelect selects the whole text when the focus arrives from the keyboard, on the first
//    left click after the focus arrived (the click that activated the window too), and on Enter.
//    A popup such as the context menu takes the focus for a while; it does not arrive again.
//  - No field takes dropped text, in any mode.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool numbersOnly READ numbersOnly WRITE setNumbersOnly)

public:
    explicit TEdit(QWidget *parent = nullptr);

    bool numbersOnly() const { return m_numbersOnly; }
    void setNumbersOnly(bool on) { m_numbersOnly = on; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the field held as a composition began, and what it holds while it is shown.
    struct Composition
    {
        QString before;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
        QString during;
    };

    bool refuses(const QString &typed) const;
    void passInputMethodEvent(QInputMethodEvent *event);
    void endRefusedComposition();

    bool m_numbersOnly = false;
    bool m_selectOnClick = false;
    bool m_clickedBeforeFocus = false;
    std::optional<Composition> m_composition;
};

} // namespace forms
