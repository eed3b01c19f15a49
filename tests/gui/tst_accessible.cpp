// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "testmain.h"

#include "editwindow.h"
#include "forms/tedit.h"
#ifdef SUDOKU_BOARD_ATSPI
#include "forms/qtfaults/atspiboundedranges.h"
#include "forms/qtfaults/dbusreadlimit.h"
#endif

#include <QAccessible>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#ifdef SUDOKU_BOARD_ATSPI
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QProgressBar>
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

enum class Method { At, Before, After };

// What an assistive technology asks of a field's text; each answers with a string to compare.
enum class Access {
    Text,
    SetSelection,
    AddSelection,
    SetCursor,
    ScrollTo,
    Delete,
    Insert,
    Replace
};

// The changes a client asks of a field through the accessibility interfaces.
enum class Change { Insert, Delete, Replace, Contents, Value };

// Ends the whole test with a message when a query does not return in time: a screen reader's
// question that loops for ever fails here within seconds instead of holding CI until ctest's
// timeout, and names the row.
class Watchdog
{
public:
    explicit Watchdog(QByteArray what, std::chrono::seconds limit = std::chrono::seconds(5))
        : m_what(std::move(what))
        , m_thread([this, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                std::fprintf(stderr, "FAIL: %s did not return within %lld s\n", m_what.constData(),
                    static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    void setWhat(const QByteArray &what)
    {
        std::lock_guard lock(m_mutex);
        m_what = what;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    QByteArray m_what;
    std::thread m_thread;
};

struct Item
{
    QString text;
    int start;
    int end;
};

Item query(QAccessibleTextInterface *text, Method method, int offset,
    QAccessible::TextBoundaryType boundary)
{
    Item item {{}, -7, -7};
    switch (method) {
    case Method::At:
        item.text = text->textAtOffset(offset, boundary, &item.start, &item.end);
        break;
    case Method::Before:
        item.text = text->textBeforeOffset(offset, boundary, &item.start, &item.end);
        break;
    case Method::After:
        item.text = text->textAfterOffset(offset, boundary, &item.start, &item.end);
        break;
    }
    return item;
}

// Whether the finder puts a boundary of the kind at a position, asked position by position
// rather than walked from one boundary to the next. A single-line field is one line and one
// paragraph.
bool isBoundary(const QString &text, QAccessible::TextBoundaryType boundary, int position)
{
    if (position == 0 || position == text.size())
        return true;
    QTextBoundaryFinder::BoundaryType kind = QTextBoundaryFinder::Grapheme;
    if (boundary == QAccessible::WordBoundary)
        kind = QTextBoundaryFinder::Word;
    else if (boundary == QAccessible::SentenceBoundary)
        kind = QTextBoundaryFinder::Sentence;
    else if (boundary != QAccessible::CharBoundary)
        return false;
    QTextBoundaryFinder finder(kind, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

QString describe(const Item &item)
{
    return QStringLiteral("\"%1\" [%2, %3)").arg(item.text).arg(item.start).arg(item.end);
}

#ifdef SUDOKU_BOARD_ATSPI
// Stands in for Qt's accessibility bridge at its object path: keeps the arguments a call
// arrives with.
class ArrivedArguments : public QDBusVirtualObject
{
public:
    QList<QVariant> arguments;
    bool arrived = false;
    int calls = 0;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        arguments = message.arguments();
        arrived = true;
        ++calls;
        connection.send(message.createReply());
        return true;
    }
};

// Answers each call as the program answers GetBoundedRanges for Qt's bridge; counts the calls it
// did not answer.
class BoundedRanges : public QDBusVirtualObject
{
public:
    int others = 0;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (!forms::answerBoundedRanges(message, connection)) {
            ++others;
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, {}));
        }
        return true;
    }
};

// A private connection, as a client's to the program's accessibility bus: every call to a path
// under the bridge's reaches the object; prepare sees the server's end of it first.
class PrivateBus
{
public:
    explicit PrivateBus(
        QDBusVirtualObject &object, std::function<void(const QDBusConnection &)> prepare = {})
    {
        QObject::connect(&m_server, &QDBusServer::newConnection, &object,
            [&object, prepare](const QDBusConnection &c) {
                if (prepare)
                    prepare(c);
                QDBusConnection(c).registerVirtualObject(
                    QStringLiteral("/org/a11y/atspi/accessible"), &object,
                    QDBusConnection::SubPath);
            });
        m_client = QDBusConnection::connectToPeer(m_server.address(), QStringLiteral("client"));
    }
    ~PrivateBus() { QDBusConnection::disconnectFromPeer(QStringLiteral("client")); }
    bool isConnected() const { return m_server.isConnected() && m_client.isConnected(); }
    QDBusConnection &client() { return m_client; }

private:
    QDBusServer m_server;
    QDBusConnection m_client {QStringLiteral("client")};
};
#endif

// The characters of the text that no face at hand draws, each once, named by code point
// (a console under Wine prints them as "?").
QString undrawable(const QString &text, const QFont &font)
{
    QList<char32_t> seen;
    QStringList missing;
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (QChar::isSpace(c) || seen.contains(c))
            continue;
        seen.append(c);
        QTextLayout layout(QString::fromUcs4(&c, 1), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        const bool drawn
            = !runs.isEmpty() && std::all_of(runs.cbegin(), runs.cend(), [](const QGlyphRun &run) {
                  const QList<quint32> glyphs = run.glyphIndexes();
                  return std::find(glyphs.cbegin(), glyphs.cend(), 0u) == glyphs.cend();
              });
        if (!drawn)
            missing.append(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
    }
    return missing.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(Method)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Access)

class TestAccessible : public QObject
{
    Q_OBJECT

private slots:
    // A screen reader asks for the character, word, sentence, line or paragraph at, before or
    // after any offset, at the ends of the text too (Orca asks at the caret and at the one
    // before it): every answer comes back at once, and is an item of the field's own text
    // between two of the finder's boundaries, or nothing (-1 for both offsets).
    void textItems_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<Method>("method");
        QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
        const std::pair<const char *, QString> contents[] = {
            {"given", QStringLiteral(" 8")},
            {"open", QStringLiteral(" ")},
            {"typed", QStringLiteral("5")},
            {"two words", QStringLiteral("Two words.")},
            {"an accent and an emoji", QStringLiteral("e\u0301 \U0001F600 8")},
            {"200 characters", QStringLiteral("Twelve words. And a 1 2 3! ").repeated(8).left(200)},
        };
        const std::pair<const char *, Method> methods[]
            = {{"at", Method::At}, {"before", Method::Before}, {"after", Method::After}};
        const std::pair<const char *, QAccessible::TextBoundaryType> boundaries[] = {
            {"character", QAccessible::CharBoundary},
            {"word", QAccessible::WordBoundary},
            {"sentence", QAccessible::SentenceBoundary},
            {"line", QAccessible::LineBoundary},
            {"paragraph", QAccessible::ParagraphBoundary},
            {"no boundary", QAccessible::NoBoundary},
        };
        for (const auto &[contentName, content] : contents)
            for (const auto &[methodName, method] : methods)
                for (const auto &[boundaryName, boundary] : boundaries)
                    QTest::addRow("%s, %s, %s", contentName, boundaryName, methodName)
                        << content << method << boundary;
    }

    void textItems()
    {
        QFETCH(QString, content);
        QFETCH(Method, method);
        QFETCH(QAccessible::TextBoundaryType, boundary);
        forms::TEdit edit;
        edit.setText(content);
        edit.setReadOnly(true);
        QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(&edit)->textInterface();
        QVERIFY(text);
        const int size = int(content.size());
        const bool whole = boundary != QAccessible::CharBoundary
            && boundary != QAccessible::WordBoundary && boundary != QAccessible::SentenceBoundary;

        Watchdog watchdog(QTest::currentDataTag());
        QList<int> offsets {INT_MIN, INT_MAX};
        for (int offset = -2; offset <= size + 1; ++offset)
            offsets.append(offset);
        for (const int offset : offsets) {
            const QByteArray where
                = QByteArray(QTest::currentDataTag()) + ", offset " + QByteArray::number(offset);
            watchdog.setWhat(where);
            edit.setCursorPosition(size / 2);
            const Item item = query(text, method, offset, boundary);
            const QString message
                = QString::fromUtf8(where) + QStringLiteral(": ") + describe(item);
            // -2 is the cursor, -1 the end; outside the text there is nothing.
            const int at = offset == -2 ? size / 2 : offset == -1 ? size : offset;
            if (offset == -2 || offset == -1) {
                const Item same = query(text, method, at, boundary);
                QVERIFY2(item.text == same.text && item.start == same.start && item.end == same.end,
                    qPrintable(
                        message + QStringLiteral(" differs from offset ") + QString::number(at)));
            }
            if (at < 0 || at > size) {
                QVERIFY2(
                    item.text.isEmpty() && item.start == -1 && item.end == -1, qPrintable(message));
                continue;
            }
            if (item.start == -1 && item.end == -1) {
                QVERIFY2(item.text.isEmpty(), qPrintable(message));
            } else {
                QVERIFY2(0 <= item.start && item.start <= item.end && item.end <= size,
                    qPrintable(message));
                QVERIFY2(item.text == content.mid(item.start, item.end - item.start),
                    qPrintable(message));
                if (whole) {
                    QVERIFY2(item.start == 0 && item.end == size, qPrintable(message));
                } else {
                    QVERIFY2(isBoundary(content, boundary, item.start)
                            && isBoundary(content, boundary, item.end),
                        qPrintable(message));
                    for (int inside = item.start + 1; inside < item.end; ++inside)
                        QVERIFY2(!isBoundary(content, boundary, inside),
                            qPrintable(message + QStringLiteral(" holds a boundary at ")
                                + QString::number(inside)));
                }
            }
            // The item at an offset holds it; at the end there is no character, and the word
            // or sentence there is the last one. Before and after lie next to it.
            const Item here = query(text, Method::At, at, boundary);
            switch (method) {
            case Method::At:
                if (at < size)
                    QVERIFY2(item.start <= at && at < item.end, qPrintable(message));
                else if (boundary == QAccessible::CharBoundary || size == 0)
                    QVERIFY2(item.start == size && item.end == size, qPrintable(message));
                else
                    QVERIFY2(item.end == size && item.start < size, qPrintable(message));
                break;
            case Method::Before:
                if (here.start > 0)
                    QVERIFY2(item.end == here.start && item.start < item.end, qPrintable(message));
                else
                    QVERIFY2(item.start == -1, qPrintable(message));
                break;
            case Method::After:
                if (here.end < size && here.end >= 0)
                    QVERIFY2(item.start == here.end && item.start < item.end, qPrintable(message));
                else
                    QVERIFY2(item.start == -1, qPrintable(message));
                break;
            }
        }
    }

    // A screen reader hears a given as read only, and an open cell as editable, never both.
    void accessibleStates_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("editable");
        QTest::newRow("plain field") << Mode::Plain << true;
        QTest::newRow("open cell") << Mode::NumbersOnly << true;
        QTest::newRow("given cell") << Mode::ReadOnly << false;
    }

    void accessibleStates()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, editable);
        EditWindow w(mode, QStringLiteral(" 7"));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.edit);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(bool(accessible->state().editable), editable);
        QCOMPARE(bool(accessible->state().readOnly), !editable);
        QVERIFY(!accessible->state().offscreen);
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral(" 7"));
        w.edit->setReadOnly(!w.edit->isReadOnly());
        QCOMPARE(bool(accessible->state().editable), !editable);
        QCOMPARE(bool(accessible->state().readOnly), editable);
    }

    // The text a screen reader reads and the places it points at are the field's own.
    void accessibleText()
    {
        EditWindow w(Mode::Plain, QStringLiteral("12345"));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.edit);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 5);
        w.edit->setSelection(1, 2);
        int start = -1, end = -1;
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 3));

        const QRect field(w.edit->mapToGlobal(QPoint()), w.edit->size());
        int previousLeft = field.left();
        for (int i = 0; i < 5; ++i) {
            const QRect character = text->characterRect(i);
            QVERIFY2(field.contains(character), qPrintable(QString::number(i)));
            QCOMPARE_GT(character.left(), previousLeft);
            previousLeft = character.left();
            QCOMPARE(text->offsetAtPoint(QPoint(character.left() + 1, character.center().y())), i);
        }
        // Scrolled so that the end shows: the last character is where it is drawn.
        w.edit->setText(QStringLiteral("1234567890").repeated(20));
        w.edit->end(false);
        w.edit->repaint(); // QLineEdit scrolls its text when it paints
        const QRect last = text->characterRect(199);
        QVERIFY(field.contains(last));
        QCOMPARE(text->offsetAtPoint(QPoint(last.left() + 1, last.center().y())), 199);
        w.edit->setText(QStringLiteral("12345"));

        // A password is read as the field shows it.
        w.edit->setEchoMode(QLineEdit::Password);
        QVERIFY(accessible->state().passwordEdit);
        QCOMPARE(accessible->text(QAccessible::Value), w.edit->displayText());
        QVERIFY(!text->text(0, 5).contains(u'1'));
    }

    // Offsets and ranges come from any program on the accessibility bus: whatever they are, the
    // field reads or changes only the text it has. A reversed range is nothing, an empty one
    // is a place to insert at, and -2 is the cursor.
    void accessibleOffsetsFromAnyCaller_data()
    {
        QTest::addColumn<Access>("access");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        // The field holds "12345", the cursor after "12"; "0" is inserted.
        QTest::newRow("text") << Access::Text << 1 << 3 << "23";
        QTest::newRow("text, reversed") << Access::Text << 3 << 1 << "";
        QTest::newRow("text, -2 to the largest end") << Access::Text << -2 << INT_MAX << "12345";
        QTest::newRow("text, from the smallest start") << Access::Text << INT_MIN << 2 << "12";
        QTest::newRow("select") << Access::SetSelection << 1 << 3 << "23";
        QTest::newRow("select, reversed") << Access::SetSelection << 4 << 1 << "";
        QTest::newRow("select, -2 to the largest end")
            << Access::SetSelection << -2 << INT_MAX << "12345";
        QTest::newRow("add a selection from the smallest start")
            << Access::AddSelection << INT_MIN << 2 << "12";
        QTest::newRow("cursor past the end") << Access::SetCursor << INT_MAX << 0 << "5";
        QTest::newRow("cursor before the start") << Access::SetCursor << INT_MIN << 0 << "0";
        QTest::newRow("scroll to a reversed range") << Access::ScrollTo << 4 << 1 << "2";
        QTest::newRow("scroll to the largest range")
            << Access::ScrollTo << INT_MIN << INT_MAX << "0";
        QTest::newRow("delete") << Access::Delete << 1 << 3 << "145";
        QTest::newRow("delete, reversed") << Access::Delete << 3 << 2 << "12345";
        QTest::newRow("delete, end far before the start")
            << Access::Delete << 1 << -100000 << "12345";
        QTest::newRow("delete, end a billion before the start")
            << Access::Delete << 1 << -1000000000 << "12345";
        QTest::newRow("delete, empty") << Access::Delete << 2 << 2 << "12345";
        QTest::newRow("delete to the largest end") << Access::Delete << 3 << INT_MAX << "123";
        QTest::newRow("delete from the smallest start") << Access::Delete << INT_MIN << 2 << "345";
        QTest::newRow("insert before the start") << Access::Insert << -5 << 0 << "012345";
        QTest::newRow("insert past the end") << Access::Insert << INT_MAX << 0 << "123450";
        QTest::newRow("replace") << Access::Replace << 1 << 4 << "105";
        QTest::newRow("replace, reversed") << Access::Replace << 4 << 1 << "12345";
        QTest::newRow("replace, end a billion before the start")
            << Access::Replace << 1 << -1000000000 << "12345";
        QTest::newRow("replace, empty, inserts") << Access::Replace << 2 << 2 << "120345";
        QTest::newRow("replace everything") << Access::Replace << INT_MIN << INT_MAX << "0";
    }

    void accessibleOffsetsFromAnyCaller()
    {
        QFETCH(Access, access);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        EditWindow w(Mode::NumbersOnly, QStringLiteral("12345"));
        w.edit->setCursorPosition(2);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w.edit);
        QAccessibleTextInterface *text = accessible->textInterface();
        QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
        QVERIFY(text && editable);
        const QString inserted = QStringLiteral("0");
        const auto answer = [&]() -> QString {
            switch (access) {
            case Access::Text:
                return text->text(start, end);
            case Access::SetSelection:
                text->setSelection(0, start, end);
                return w.edit->selectedText();
            case Access::AddSelection:
                text->addSelection(start, end);
                return w.edit->selectedText();
            case Access::SetCursor:
                text->setCursorPosition(start);
                return QString::number(w.edit->cursorPosition());
            case Access::ScrollTo:
                text->scrollToSubstring(start, end);
                return QString::number(w.edit->cursorPosition());
            case Access::Delete:
                editable->deleteText(start, end);
                return w.edit->text();
            case Access::Insert:
                editable->insertText(start, inserted);
                return w.edit->text();
            case Access::Replace:
                editable->replaceText(start, end, inserted);
                return w.edit->text();
            }
            return {};
        };
        QCOMPARE(answer(), result);
    }

    // A screen reader reads the character under the mouse: the one whose rectangle holds the
    // point, and none beside the text.
    void accessibleCharacterAtPoint_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("short text") << QStringLiteral("12345") << false;
        QTest::newRow("scrolled to its end") << QStringLiteral("1234567890").repeated(20) << true;
    }

    void accessibleCharacterAtPoint()
    {
        QFETCH(QString, content);
        QFETCH(bool, scrolled);
        EditWindow w(Mode::Plain, content);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        if (scrolled) {
            w.edit->end(false);
            w.edit->repaint(); // QLineEdit scrolls its text when it paints
        }
        QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(w.edit)->textInterface();
        const QRect field(w.edit->mapToGlobal(QPoint()), w.edit->size());
        int shown = 0;
        for (int i = 0; i < content.size(); ++i) {
            const QRect character = text->characterRect(i);
            if (!field.contains(character))
                continue;
            ++shown;
            const int y = character.center().y();
            for (const int x : {character.left(), character.center().x(), character.right()})
                QVERIFY2(text->offsetAtPoint(QPoint(x, y)) == i,
                    qPrintable(QStringLiteral("character %1 at x %2").arg(i).arg(x)));
        }
        QCOMPARE_GT(shown, 0);
        const QRect last = text->characterRect(int(content.size()) - 1);
        if (last.right() + 1 < field.right())
            QCOMPARE(text->offsetAtPoint(QPoint(last.right() + 1, last.center().y())), -1);
        QCOMPARE(text->offsetAtPoint(field.bottomRight() + QPoint(1, 1)), -1);
    }

    // A given cannot be changed through the accessibility interfaces either; an open cell can,
    // through the same calls.
    void givenRefusesChanges_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("result");
        QTest::newRow("given, insert") << true << Change::Insert << " 8";
        QTest::newRow("given, delete") << true << Change::Delete << " 8";
        QTest::newRow("given, replace") << true << Change::Replace << " 8";
        QTest::newRow("given, new contents") << true << Change::Contents << " 8";
        QTest::newRow("given, new value") << true << Change::Value << " 8";
        QTest::newRow("open, insert") << false << Change::Insert << " 58";
        QTest::newRow("open, delete") << false << Change::Delete << "";
        QTest::newRow("open, replace") << false << Change::Replace << " 5";
        QTest::newRow("open, new contents") << false << Change::Contents << "5";
        QTest::newRow("open, new value") << false << Change::Value << "5";
    }

    void givenRefusesChanges()
    {
        QFETCH(bool, readOnly);
        QFETCH(Change, change);
        QFETCH(QString, result);
        forms::TEdit edit;
        edit.setText(QStringLiteral(" 8"));
        edit.setNumbersOnly(!readOnly);
        edit.setReadOnly(readOnly);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&edit);
        QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
        QVERIFY(editable);
        const QString five = QStringLiteral("5");
        switch (change) {
        case Change::Insert:
            editable->insertText(1, five);
            break;
        case Change::Delete:
            editable->deleteText(0, 2);
            break;
        case Change::Replace:
            editable->replaceText(1, 2, five);
            break;
        case Change::Contents: // as Qt's bridge sets a text's contents
            editable->replaceText(0, accessible->textInterface()->characterCount(), five);
            break;
        case Change::Value:
            accessible->setText(QAccessible::Value, five);
            break;
        }
        QCOMPARE(edit.text(), result);
    }

    // A client's range of extents reaches far outside the text: each offset there has no
    // rectangle, and each within has one inside the field.
    void characterRects_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("inside");
        QTest::newRow("smallest") << INT_MIN << false;
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("first") << 0 << true;
        QTest::newRow("last") << 1 << true;
        QTest::newRow("end") << 2 << false;
        QTest::newRow("largest") << INT_MAX << false;
    }

    void characterRects()
    {
        QFETCH(int, offset);
        QFETCH(bool, inside);
        forms::TEdit edit;
        edit.setText(QStringLiteral(" 8"));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        const QRect rect
            = QAccessible::queryAccessibleInterface(&edit)->textInterface()->characterRect(offset);
        QCOMPARE(rect.isValid(), inside);
        if (inside)
            QVERIFY(QRect(edit.mapToGlobal(QPoint()), edit.size()).contains(rect));
    }

    // Each character's rectangle is where QLineEdit shows it: the cursor position nearest to
    // its left quarter and the one nearest to its right quarter are the two beside it, for each
    // character in view, scrolled or not, and for texts read glyph by glyph or position by
    // position alike.
    void characterRectsWhereShown_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("cursor");
        const QString digits = QStringLiteral("8 ").repeated(100);
        QTest::newRow("given") << QStringLiteral(" 8") << 0;
        QTest::newRow("long, at its start") << digits << 0;
        QTest::newRow("long, scrolled to its end") << digits << int(digits.size());
        QTest::newRow("long, scrolled to its middle") << digits << 100;
        QTest::newRow("accented letters") << QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy") << 0;
        QTest::newRow("combining accent and emoji, scrolled")
            << QStringLiteral("e\u0301 \U0001F600 8 ").repeated(10) << 60;
        QTest::newRow("right to left")
            << QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD") << 0;
    }

    void characterRectsWhereShown()
    {
        QFETCH(QString, content);
        QFETCH(int, cursor);
        forms::TEdit edit;
        edit.resize(120, 25);
        edit.setText(content);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(&edit)->textInterface();
        // Asked once before the field scrolls, as a client asks while a person types.
        QVERIFY(text->characterRect(0).isValid());
        edit.setCursorPosition(cursor);
        edit.repaint(); // where QLineEdit scrolls to the cursor
        const QRect field = edit.contentsRect();
        const int y = edit.height() / 2;
        int seen = 0;
        for (int offset = 0; offset < content.size(); ++offset) {
            QRect rect = text->characterRect(offset);
            QVERIFY2(rect.isValid(), qPrintable(QString::number(offset)));
            rect.moveTopLeft(edit.mapFromGlobal(rect.topLeft()));
            // Narrower than this, a quarter lies within a pixel of the middle.
            if (rect.width() < 6 || !field.contains(rect))
                continue;
            ++seen;
            const int left = edit.cursorPositionAt(QPoint(rect.left() + rect.width() / 4, y));
            const int right = edit.cursorPositionAt(QPoint(rect.right() - rect.width() / 4, y));
            const QString message = QStringLiteral("offset %1 at [%2, %3]: %4 and %5")
                                        .arg(offset)
                                        .arg(rect.left())
                                        .arg(rect.right())
                                        .arg(left)
                                        .arg(right);
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, content);
            graphemes.setPosition(offset);
            QVERIFY2(graphemes.isAtBoundary(), qPrintable(message));
            const int next = int(graphemes.toNextBoundary());
            QVERIFY2(std::minmax(left, right) == std::minmax(offset, next), qPrintable(message));
        }
        // Where no face has a letter (Hebrew under Wine, whose font folder holds Liberation
        // Sans alone), it is drawn as a box a few pixels wide: nothing of it can be measured.
        const QString missing = undrawable(content, edit.font());
        if (seen == 0 && !missing.isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("no font face here has %1 (the field's font is %2): "
                                            "each is drawn as a missing-glyph box")
                                 .arg(missing, QFontInfo(edit.font()).family())));
        }
        QVERIFY(seen > 0);
    }

#ifdef SUDOKU_BOARD_ATSPI
    // A client's call over D-Bus reaches the bridge cut to the text it names: an inserted text
    // never longer than the one sent, a range of extents never wider than the cell " 8" (one
    // offset before and one after stand for all outside it), read as the bridge reads whatever
    // types come. Other calls arrive as sent. Every call carries at least the seven arguments
    // the bridge may read, those not sent as nothing.
    void atspiRequestsLimited_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("sent");
        QTest::addColumn<QVariantList>("arrived");
        const QString cell = QStringLiteral("cell");
        const QString editable = QStringLiteral("org.a11y.atspi.EditableText");
        const QString text = QStringLiteral("org.a11y.atspi.Text");
        const QString insert = QStringLiteral("InsertText");
        const QString extents = QStringLiteral("GetRangeExtents");
        const QString five = QStringLiteral("5");
        const QString six = QStringLiteral("56");
        QTest::newRow("insert, length beyond the text")
            << cell << editable << insert << QVariantList {1, five, 60}
            << QVariantList {1, five, 1};
        QTest::newRow("insert, largest length")
            << cell << editable << insert << QVariantList {1, five, INT_MAX}
            << QVariantList {1, five, 1};
        QTest::newRow("insert, negative length")
            << cell << editable << insert << QVariantList {1, five, -5}
            << QVariantList {1, five, 0};
        QTest::newRow("insert, the text's length")
            << cell << editable << insert << QVariantList {1, six, 2} << QVariantList {1, six, 2};
        QTest::newRow("insert, a shorter length")
            << cell << editable << insert << QVariantList {1, six, 1} << QVariantList {1, six, 1};
        QTest::newRow("extents to the largest end")
            << cell << text << extents << QVariantList {0, INT_MAX, 0u} << QVariantList {0, 2, 0u};
        QTest::newRow("extents from the smallest start")
            << cell << text << extents << QVariantList {INT_MIN, 0, 0u} << QVariantList {-1, 0, 0u};
        QTest::newRow("extents, the largest range")
            << cell << text << extents << QVariantList {INT_MIN, INT_MAX, 1u}
            << QVariantList {-1, 2, 1u};
        QTest::newRow("extents before the text")
            << cell << text << extents << QVariantList {INT_MIN, -3, 0u}
            << QVariantList {-1, -2, 0u};
        QTest::newRow("extents after the text")
            << cell << text << extents << QVariantList {5, INT_MAX, 0u} << QVariantList {2, 2, 0u};
        QTest::newRow("extents to the end, as -1")
            << cell << text << extents << QVariantList {INT_MIN, -1, 0u}
            << QVariantList {-1, -1, 0u};
        QTest::newRow("extents within the text")
            << cell << text << extents << QVariantList {0, 1, 0u} << QVariantList {0, 1, 0u};
        QTest::newRow("text, as sent")
            << cell << text << QStringLiteral("GetText") << QVariantList {INT_MIN, INT_MAX}
            << QVariantList {INT_MIN, INT_MAX};
        QTest::newRow("insert under another interface, as sent")
            << cell << text << insert << QVariantList {1, five, 60} << QVariantList {1, five, 60};
        QTest::newRow("insert, a position only")
            << cell << editable << insert << QVariantList {1} << QVariantList {1, QVariant(), 0};
        QTest::newRow("extents, the end as a text")
            << cell << text << extents << QVariantList {0, QStringLiteral("2147483647"), 0u}
            << QVariantList {0, 2, 0u};
        QTest::newRow("text at an offset, nothing sent")
            << cell << text << QStringLiteral("GetTextAtOffset") << QVariantList {}
            << QVariantList {};
        QTest::newRow("child at an index, nothing sent")
            << cell << QStringLiteral("org.a11y.atspi.Accessible")
            << QStringLiteral("GetChildAtIndex") << QVariantList {} << QVariantList {};

        // Objects without editable text of their own: the bridge edits a copy of their text
        // (the root's is empty, the bar's value "50"), and each offset is bounded to it.
        const QString root = QStringLiteral("root");
        const QString bar = QStringLiteral("bar");
        const QString x = QStringLiteral("x");
        const auto edit = [&](const char *name, const QString &object, const char *member,
                              const QVariantList &sent, const QVariantList &arrived) {
            QTest::newRow(name) << object << editable << QString::fromLatin1(member) << sent
                                << arrived;
        };
        edit("root, delete to a negative end", root, "DeleteText", {0, -10000000}, {0, 0});
        edit("root, cut to the smallest end", root, "CutText", {0, INT_MIN}, {0, 0});
        edit(
            "root, insert at the largest position", root, "InsertText", {INT_MAX, x, 1}, {0, x, 1});
        edit("root, paste at the largest position", root, "PasteText", {INT_MAX}, {0});
        edit("bar, delete to a negative end", bar, "DeleteText", {0, -1000}, {0, 0});
        edit("bar, delete a reversed range", bar, "DeleteText", {5, 2}, {2, 2});
        edit("bar, delete inside", bar, "DeleteText", {0, 1}, {0, 1});
        edit("bar, delete to the end, as -1", bar, "DeleteText", {1, -1}, {1, 2});
        edit("bar, cut past the end", bar, "CutText", {1, INT_MAX}, {1, 2});
        edit("bar, copy from before the start", bar, "CopyText", {INT_MIN, 2}, {0, 2});
        edit("bar, insert past the end", bar, "InsertText", {4, x, 60}, {2, x, 1});
        edit("bar, insert before the start", bar, "InsertText", {-1, x, 1}, {0, x, 1});
        edit("bar, paste past the end", bar, "PasteText", {INT_MAX}, {2});
        edit("bar, paste inside", bar, "PasteText", {1}, {1});
        edit("bar, new contents", bar, "SetTextContents", {x}, {x});
        // A cell bounds what it is sent itself.
        edit("cell, delete to a negative end, as sent", cell, "DeleteText", {0, -10}, {0, -10});
        edit("cell, paste past the end, as sent", cell, "PasteText", {INT_MAX}, {INT_MAX});
    }

    void atspiRequestsLimited()
    {
        QFETCH(QString, object);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, sent);
        QFETCH(QVariantList, arrived);
        forms::TEdit edit;
        edit.setText(QStringLiteral(" 8"));
        QProgressBar bar;
        bar.setValue(50);
        QCOMPARE(QAccessible::queryAccessibleInterface(&bar)->text(QAccessible::Value),
            QStringLiteral("50"));
        QObject *target = object == u"bar" ? static_cast<QObject *>(&bar) : &edit;
        const QString name = object == u"root"
            ? object
            : QString::number(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(target)));

        ArrivedArguments bridge;
        PrivateBus bus(bridge);
        QVERIFY(bus.isConnected());
        QDBusConnection &client = bus.client();
        QDBusMessage call = QDBusMessage::createMethodCall(QString(),
            QStringLiteral("/org/a11y/atspi/accessible/%1").arg(name), interface, member);
        call.setArguments(sent);
        QVERIFY(client.send(call));
        QTRY_VERIFY(bridge.arrived);
        QCOMPARE(bridge.arguments.mid(0, arrived.size()), arrived);
        QCOMPARE_GE(bridge.arguments.size(), 7);
        for (qsizetype i = arrived.size(); i < bridge.arguments.size(); ++i)
            QVERIFY2(!bridge.arguments.at(i).isValid(), qPrintable(QString::number(i)));
    }

    // A client's call of 64 MiB, more than libdbus holds before it stops reading, and a small
    // one after it: the connection reads both, and answers later calls as before.
    void largeCallLeavesConnectionReading()
    {
        ArrivedArguments bridge;
        bool connected = false;
        PrivateBus bus(bridge, [&connected](const QDBusConnection &c) {
            forms::keepReadingLargeCalls(c);
            connected = true;
        });
        QVERIFY(bus.isConnected());
        QDBusConnection &client = bus.client();
        QTRY_VERIFY(connected);
        QDBusMessage call = QDBusMessage::createMethodCall(QString(),
            QStringLiteral("/org/a11y/atspi/accessible/root"),
            QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetName"));
        call.setArguments({QString(64 * 1024 * 1024, u'x')});
        QVERIFY(client.send(call));
        QTRY_COMPARE_WITH_TIMEOUT(bridge.calls, 1, 30000);
        call.setArguments({});
        bridge.arguments.clear();
        for (int expected = 2; expected <= 3; ++expected) {
            QVERIFY(client.send(call));
            QTRY_COMPARE_WITH_TIMEOUT(bridge.calls, expected, 5000);
        }
    }

    // GetBoundedRanges is answered with no range, in the form AT-SPI clients read (an array of
    // start, end, text and attributes); any other call is left to the bridge.
    void boundedRangesAnswered()
    {
        BoundedRanges bridge;
        PrivateBus bus(bridge);
        QVERIFY(bus.isConnected());
        QDBusConnection &client = bus.client();
        const auto call = [&client](const QString &member) {
            QDBusMessage message = QDBusMessage::createMethodCall(QString(),
                QStringLiteral("/org/a11y/atspi/accessible/root"),
                QStringLiteral("org.a11y.atspi.Text"), member);
            message.setArguments({0, 0, 100, 100, 0u, 0u, 0u});
            return client.call(message, QDBus::BlockWithGui, 5000);
        };
        const QDBusMessage ranges = call(QStringLiteral("GetBoundedRanges"));
        QVERIFY2(ranges.type() == QDBusMessage::ReplyMessage, qPrintable(ranges.errorMessage()));
        QCOMPARE(ranges.signature(), QStringLiteral("a(iisv)"));
        QCOMPARE(bridge.others, 0);
        QCOMPARE(call(QStringLiteral("GetText")).type(), QDBusMessage::ErrorMessage);
        QCOMPARE(bridge.others, 1);
    }
#endif
};

SUDOKU_TEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
