// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "forms/accessible.h"

#include "forms/qtfaults/atspirequests.h"
#include "forms/tedit.h"
#include "forms/tpanel.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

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

// Any program on the accessibility bus passes offsets, and they are taken as they come: each is
// clamped to the text once, in qsizetype, so that no difference of two can overflow or reach
// outside the text.
qsizetype clamped(int offset, qsizetype size)
{
    return std::clamp(qsizetype(offset), qsizetype(0), size);
}

// The part of a text from start up to end, none when the range is reversed.
struct Span
{
    qsizetype start;
    qsizetype length;
};

Span clampedSpan(int start, int end, qsizetype size)
{
    const qsizetype from = clamped(start, size);
    return {from, std::max(clamped(end, size) - from, qsizetype(0))};
}

// Mirrors QAccessibleLineEdit of Qt 6.4 (qtbase src/widgets/accessible/simplewidgets.cpp), which
// is private to Qt Widgets and cannot be reused or derived from. It is needed because Qt's
// reports every line edit as editable, read-only or not, so a screen reader announces a given as
// "editable, read only". This one says the same as Qt's otherwise, through QLineEdit's public
// interface, except where Qt's is unsafe or wrong: it clamps every offset it is given, finds the
// characters, words and sentences itself, and tells the character under a point rather than the
// nearest cursor position. It reads the text as shown, so a password stays hidden.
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
    // An empty range leaves no selection, as for the line edit itself.
    void setSelection(int index, int start, int end) override
    {
        if (index != 0 || end < start)
            return;
        const Span span = clampedSpan(start, end, edit()->text().size());
        edit()->setSelection(int(span.start), int(span.length));
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override
    {
        edit()->setCursorPosition(int(clamped(position, edit()->text().size())));
    }
    QString text(int start, int end) const override
    {
        const QString shown = edit()->displayText();
        if (end < start)
            return {};
        const Span span = clampedSpan(start, end, shown.size());
        return shown.mid(span.start, span.length);
    }
    int characterCount() const override { return int(edit()->displayText().size()); }

    // A character reaches from where it begins to where the next one begins, so that the
    // rectangles cover the text without a gap or an overlap. Qt's bridge asks for every offset
    // of a range that a client names: one outside the text is answered before anything is read,
    // and the others from the edges found once for the text as it lies.
    QRect characterRect(int offset) const override
    {
        if (offset < 0)
            return {};
        const QList<int> &x = edges();
        if (offset >= x.size() - 1)
            return {};
        const QFontMetrics metrics(edit()->font());
        const auto [left, right] = std::minmax(x.at(offset), x.at(offset + 1));
        const QPoint topLeft(left, (edit()->height() - metrics.height()) / 2);
        return {edit()->mapToGlobal(topLeft), QSize(std::max(right - left, 1), metrics.height())};
    }

    // The character whose rectangle holds the point. The nearest cursor position lies after it
    // when the point is in its right half; -1 beside the text.
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = edit()->mapFromGlobal(point);
        if (!edit()->rect().contains(local))
            return -1;
        const int cursor = edit()->cursorPositionAt(local);
        const int count = characterCount();
        if (cursor < count && point.x() >= characterRect(cursor).left())
            return cursor;
        if (cursor > 0 && (cursor < count || point.x() <= characterRect(cursor - 1).right()))
            return cursor - 1;
        return -1;
    }

    // Qt's own versions of these three never return below Qt 6.11 where QTextBoundaryFinder
    // finds no next boundary, as for the word or sentence at the end of a cell's text, where the
    // caret stands. From 6.11 they return, but give nothing at the end of a text, where a
    // screen reader asks at the caret, and no item for a space, where a cell's items cover its
    // text; so none of them is called, on any Qt.
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return item(offset, type, -1, start, end);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return item(offset, type, 1, start, end);
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return item(offset, type, 0, start, end);
    }

    void scrollToSubstring(int start, int end) override
    {
        if (end < start)
            return;
        const Span span = clampedSpan(start, end, edit()->text().size());
        edit()->setCursorPosition(int(span.start + span.length));
        edit()->setCursorPosition(int(span.start));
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
    // A reversed range is nothing to do; an empty one is the place to insert at.
    void replaceText(int start, int end, const QString &text) override
    {
        if (edit()->isReadOnly() || end < start)
            return;
        QString content = edit()->text();
        const Span span = clampedSpan(start, end, content.size());
        if (span.length == 0 && text.isEmpty())
            return;
        edit()->setText(content.replace(span.start, span.length, text));
    }

private:
    TEdit *edit() const { return static_cast<TEdit *>(widget()); }

    // The item at an offset, or the one before or after it (step -1 or 1). By the interface's
    // convention -2 is the cursor and -1 the end of the text. The items of a kind cover the text
    // from boundary to boundary; at the end, where no character is, the last word or sentence
    // is the one the cursor touches. No item: empty, and -1 for both offsets.
    QString item(
        int offset, QAccessible::TextBoundaryType type, int step, int *start, int *end) const
    {
        const QString shown = edit()->displayText();
        const qsizetype size = shown.size();
        const qsizetype at = offset == -2 ? edit()->cursorPosition() : offset == -1 ? size : offset;
        *start = *end = -1;
        if (at < 0 || at > size)
            return {};
        const QList<qsizetype> bounds = boundaries(shown, type);
        // The index of the item that holds the offset; the end belongs to the last one, except
        // for characters, where it is the place after the last.
        qsizetype index
            = std::upper_bound(bounds.cbegin(), bounds.cend(), at) - bounds.cbegin() - 1;
        if (at == size && (type == QAccessible::CharBoundary || size == 0))
            index = bounds.size() - 1;
        else if (at == size)
            index = bounds.size() - 2;
        index += step;
        if (index < 0 || index + 1 >= bounds.size()) {
            if (step == 0 && at == size) // the empty place at the end
                *start = *end = int(size);
            return {};
        }
        *start = int(bounds.at(index));
        *end = int(bounds.at(index + 1));
        return shown.mid(*start, *end - *start);
    }

    // The offsets where items of the kind begin and end, from 0 to the size. A single-line edit
    // is one line and one paragraph.
    static QList<qsizetype> boundaries(const QString &text, QAccessible::TextBoundaryType type)
    {
        QList<qsizetype> bounds {0};
        QTextBoundaryFinder::BoundaryType kind = QTextBoundaryFinder::Grapheme;
        switch (type) {
        case QAccessible::CharBoundary:
            break;
        case QAccessible::WordBoundary:
            kind = QTextBoundaryFinder::Word;
            break;
        case QAccessible::SentenceBoundary:
            kind = QTextBoundaryFinder::Sentence;
            break;
        case QAccessible::LineBoundary:
        case QAccessible::ParagraphBoundary:
        case QAccessible::NoBoundary:
            if (!text.isEmpty())
                bounds.append(text.size());
            return bounds;
        }
        QTextBoundaryFinder finder(kind, text);
        // The finder gives -1 past the last boundary; each step must move forward.
        for (qsizetype next = finder.toNextBoundary(); next > bounds.last();
             next = finder.toNextBoundary())
            bounds.append(next);
        if (bounds.last() != text.size())
            bounds.append(text.size());
        return bounds;
    }

    // Where each cursor position of the shown text lies in the field, from the first to the one
    // after the last. QLineEdit tells only which position is nearest to a point, each answer
    // laying out the whole line, so asking it for each edge of a range cost the square of the
    // text's length. The line is laid out here as QLineEdit lays it out, and the one place
    // QLineEdit gives, where it moves from the leftmost position to the next (half way between
    // them, margins and scroll included), shifts the whole line into the field (a text of one
    // direction; in a text of both, the leftmost two need not be neighbours). QLineEdit
    // scrolls only as it paints, so the edges hold for a text, font, size and cursor until the
    // event loop runs again: for all of one client's call.
    const QList<int> &edges() const
    {
        const QString text = edit()->displayText();
        const bool sameText = text.size() == m_edges.text.size()
            && (text.constData() == m_edges.text.constData() || text == m_edges.text);
        if (m_edges.valid && sameText && edit()->cursorPosition() == m_edges.cursor
            && edit()->size() == m_edges.size && edit()->font() == m_edges.font)
            return m_edges.x;
        m_edges = {true, text, edit()->font(), edit()->size(), edit()->cursorPosition(), {}};
        QTimer::singleShot(0, edit(), [this] { m_edges.valid = false; });
        if (text.isEmpty())
            return m_edges.x;

        QTextLayout layout(text, edit()->font());
        QTextOption option = layout.textOption();
        // QLineEdit's own line takes its direction from the text; one given once costs less
        // than one found for each position.
        option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // Asked for one position, the line walks its glyphs from the start of the run that
        // holds it, up to 4096 of them. For a text where each character is one glyph from left
        // to right (digits, spaces and most letters) the glyphs' places are the edges, read in
        // one pass; any other text asks for each position.
        QList<qreal> at;
        at.reserve(text.size() + 1);
        if (oneGlyphEach(text)) {
            for (const QGlyphRun &run : line.glyphRuns()) {
                for (const QPointF &place : run.positions())
                    at.append(place.x());
            }
            at.append(line.cursorToX(int(text.size())));
            if (at.size() != text.size() + 1 || !std::is_sorted(at.cbegin(), at.cend()))
                at.clear();
        }
        if (at.isEmpty()) {
            for (qsizetype position = 0; position <= text.size(); ++position)
                at.append(line.cursorToX(int(position)));
        }

        const int y = edit()->height() / 2;
        const int reach = int(line.naturalTextWidth()) + edit()->width() + 1;
        const int leftmost = edit()->cursorPositionAt(QPoint(-reach, y));
        int low = -reach;
        int high = reach;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (edit()->cursorPositionAt(QPoint(middle, y)) != leftmost)
                high = middle;
            else
                low = middle + 1;
        }
        const int next = edit()->cursorPositionAt(QPoint(low, y));
        // QLineEdit shifts its line by whole pixels: the first pixel past the middle is where
        // it moves.
        const qreal shift = next == leftmost || next < 0 || next > text.size()
            ? 0
            : low - std::ceil((at.at(leftmost) + at.at(next)) / 2);
        m_edges.x.reserve(at.size());
        for (const qreal position : at)
            m_edges.x.append(qRound(position + shift));
        return m_edges.x;
    }

    static bool oneGlyphEach(const QString &text)
    {
        return !text.isRightToLeft() && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            const QChar::Category category = c.category();
            return c.isSurrogate() || category == QChar::Mark_NonSpacing
                || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing
                || category == QChar::Other_Format;
        });
    }

    struct Edges
    {
        bool valid = false;
        QString text;
        QFont font;
        QSize size;
        int cursor = 0;
        QList<int> x;
    };
    mutable Edges m_edges;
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
    limitAtSpiRequests();
}

} // namespace forms
