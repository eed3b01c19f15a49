// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/tedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace forms {

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

bool TEdit::refuses(const QString &typed) const
{
    return m_numbersOnly
        && std::any_of(typed.cbegin(), typed.cend(), [](QChar c) { return c < u'0' || c > u'9'; });
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    // Only printable text counts as typing: control characters come with editing keys and
    // with Ctrl shortcuts (copy, paste, select all), which stay available.
    const QString text = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!shortcut && !text.isEmpty() && text.front().isPrint() && refuses(text)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (m_autoSelect && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        selectAll();
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (refuses(event->commitString())) {
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_autoSelect)
        return;
    m_selectOnClick = true;
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        selectAll();
        break;
    default:
        break;
    }
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    m_selectOnClick = false;
    QLineEdit::focusOutEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // After the press has placed the cursor, so the click does not undo the selection.
    if (m_selectOnClick && event->button() == Qt::LeftButton) {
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
