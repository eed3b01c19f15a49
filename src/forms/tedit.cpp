// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tedit.h"
#include "forms/qtfaults/readonlyinputmethod.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace forms {

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // A drop would insert text that typing refuses; the board's fields take none, as
    // Windows' edit controls do not.
    setAcceptDrops(false);
}

namespace {

// Whether QLineEdit inserts a key's text (by QInputControl::isAcceptableInput of Qt 6.4, which is
// private), so that nothing it would type escapes the digits-only check. It looks at the first
// character: a format character is typed whatever the modifiers (Windows types ZWNJ with
// Ctrl+Shift); with exactly Ctrl or Ctrl+Shift nothing else is, those are shortcuts; otherwise a
// printable or private-use character or a surrogate pair (emoji) is, with Alt, Meta, AltGr
// (Ctrl+Alt on Windows) or Ctrl on the keypad too. Editing keys carry control characters or none.
bool isTyping(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
        || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

} // namespace

bool TEdit::refuses(const QString &typed) const
{
    return m_numbersOnly
        && std::any_of(typed.cbegin(), typed.cend(), [](QChar c) { return c < u'0' || c > u'9'; });
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (isTyping(*event) && refuses(event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        selectAll();
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly() && qtfaults::changesText(*event)) {
        endRefusedComposition();
        event->accept();
        return;
    }
    const bool refusedPreedit = refuses(event->preeditString());
    const bool refusedCommit = refuses(event->commitString());
    if (!refusedPreedit && !refusedCommit) {
        passInputMethodEvent(event);
        return;
    }
    endRefusedComposition();
    QInputMethodEvent allowed(refusedPreedit ? QString() : event->preeditString(),
        refusedPreedit ? QList<QInputMethodEvent::Attribute>() : event->attributes());
    if (!refusedCommit)
        allowed.setCommitString(
            event->commitString(), event->replacementStart(), event->replacementLength());
    passInputMethodEvent(&allowed);
    event->accept();
}

void TEdit::passInputMethodEvent(QInputMethodEvent *event)
{
    // The line edit removes the selection as soon as a composition shows, before it is known
    // whether the composition will be taken.
    const Composition before {text(), cursorPosition(), selectionStart(), selectionLength(), {}};
    QLineEdit::inputMethodEvent(event);
    if (event->preeditString().isEmpty()) {
        m_composition.reset();
        return;
    }
    // A commit in the same event ends the composition before; the new one begins after it.
    if (!event->commitString().isEmpty() || event->replacementLength() != 0)
        m_composition = Composition {text(), cursorPosition(), -1, 0, {}};
    else if (!m_composition)
        m_composition = before;
    m_composition->during = text();
}

void TEdit::endRefusedComposition()
{
    if (!m_composition)
        return;
    const Composition composition = *std::exchange(m_composition, std::nullopt);
    QInputMethodEvent end;
    QLineEdit::inputMethodEvent(&end);
    // Unless the text was changed meanwhile by other means (the program sets it).
    if (text() != composition.during)
        return;
    if (text() != composition.before)
        setText(composition.before);
    if (composition.selectionLength <= 0)
        setCursorPosition(composition.cursor);
    else if (composition.cursor == composition.selectionStart)
        setSelection(
            composition.selectionStart + composition.selectionLength, -composition.selectionLength);
    else
        setSelection(composition.selectionStart, composition.selectionLength);
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Back from a popup such as the field's context menu: the field kept the window's focus
    // all along, so the first click after it received the focus has come or is still to come.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    const bool clickedFirst = std::exchange(m_clickedBeforeFocus, false);
    m_selectOnClick = true;
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        selectAll();
        break;
    case Qt::ActiveWindowFocusReason:
        // The click that activated the window came first and was that first click.
        if (clickedFirst) {
            m_selectOnClick = false;
            selectAll();
        }
        break;
    default:
        break;
    }
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() != Qt::PopupFocusReason) {
        m_selectOnClick = false;
        m_composition.reset();
    }
    QLineEdit::focusOutEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // In an inactive window the click only makes the field the window's focus; the focus
    // itself arrives once the window is activated.
    if (!hasFocus())
        m_clickedBeforeFocus = true;
    // After the press has placed the cursor, so the click does not undo the selection.
    if (m_selectOnClick) {
        m_selectOnClick = false;
        selectAll();
    }
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // Qt's styles draw a read-only field like an editable one; a given must look fixed.
    if (event->type() == QEvent::ReadOnlyChange) {
        QPalette colours = palette();
        const QPalette platform = QApplication::palette(this);
        colours.setBrush(QPalette::Base, isReadOnly() ? platform.window() : platform.base());
        setPalette(colours);
    }
}

} // namespace forms
