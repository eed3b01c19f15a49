// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/accessible.h"

#include "forms/tedit.h"
#include "forms/tpanel.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

namespace forms {

namespace {

// Assistive technologies read "offscreen" as not showing (Panel10 until the window grows).
QAccessible::State withOffscreen(QAccessible::State state, const QWidget *widget)
{
    if (!state.invisible && widget->visibleRegion().isEmpty())
        state.offscreen = true;
    return state;
}

class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(TPanel *panel)
        : QAccessibleWidget(panel)
    {
    }

    QAccessible::State state() const override
    {
        return withOffscreen(QAccessibleWidget::state(), widget());
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const TPanel *>(widget())->caption();
        return QAccessibleWidget::text(t);
    }
};

// Qt's own interface for line edits reports every one as editable, read-only or not, so a
// screen reader announces a given as "editable, read only". This one says the same as Qt's
// otherwise, through QLineEdit's public interface. It reads the text as shown, so a password
// stays hidden.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit EditAccessible(TEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = withOffscreen(QAccessibleWidget::state(), widget());
        state.readOnly = edit()->isReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? edit()->displayText() : QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (!edit()->isReadOnly())
            edit()->setText(text);
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        return edit()->displayText().mid(start, end - start);
    }
    int characterCount() const override { return int(edit()->displayText().size()); }

    // QLineEdit tells only which cursor position is nearest to a point; for left-to-right text
    // that moves past a character at its middle, margins and scrolled text included.
    QRect characterRect(int offset) const override
    {
        const QString text = edit()->displayText();
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(edit()->font());
        const int width = metrics.horizontalAdvance(text.at(offset));
        const int y = edit()->height() / 2;
        int low = -metrics.horizontalAdvance(text) - edit()->width();
        int high = -low;
        while (low < high) {
            const int x = low + (high - low) / 2;
            if (edit()->cursorPositionAt(QPoint(x, y)) > offset)
                high = x;
            else
                low = x + 1;
        }
        const QPoint topLeft(low - width / 2, (edit()->height() - metrics.height()) / 2);
        return {edit()->mapToGlobal(topLeft), QSize(width, metrics.height())};
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = edit()->mapFromGlobal(point);
        return edit()->rect().contains(local) ? edit()->cursorPositionAt(local) : -1;
    }

    void scrollToSubstring(int start, int end) override
    {
        edit()->setCursorPosition(end);
        edit()->setCursorPosition(start);
    }

    // One font and colour throughout.
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        if (!edit()->isReadOnly())
            edit()->setText(edit()->text().replace(start, end - start, text));
    }

private:
    TEdit *edit() const { return static_cast<TEdit *>(widget()); }
};

QAccessibleInterface *componentInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(TEdit::staticMetaObject.className()))
        return new EditAccessible(static_cast<TEdit *>(object));
    if (className == QLatin1String(TPanel::staticMetaObject.className()))
        return new PanelAccessible(static_cast<TPanel *>(object));
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    QAccessible::installFactory(componentInterface);
}

} // namespace forms
