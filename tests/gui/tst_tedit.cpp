// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "testmain.h"

#include "forms/tedit.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include <climits>

namespace {

enum class Mode { Plain, NumbersOnly, ReadOnly };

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

// Two edits in a window, so that the focus can arrive from elsewhere.
struct EditWindow
{
    QWidget window;
    forms::TEdit *before = new forms::TEdit(&window);
    forms::TEdit *edit = new forms::TEdit(&window);

    explicit EditWindow(Mode mode = Mode::Plain, const QString &text = {})
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(edit);
        edit->setText(text);
        edit->setNumbersOnly(mode == Mode::NumbersOnly);
        edit->setReadOnly(mode == Mode::ReadOnly);
        window.show();
        before->setFocus();
    }
};

// One event of an input method: the text it composes (with its cursor at the end), the text it
// commits in place of the range from replaceFrom (relative to the cursor) of replaceLength, and
// a selection it asks for where selectFrom is not negative. Or, where programSets is not null,
// the program setting the field's text in between.
struct InputMethodStep
{
    QString preedit;
    QString commit;
    int replaceFrom = 0;
    int replaceLength = 0;
    int selectFrom = -1;
    int selectLength = 0;
    QString programSets;

    void apply(QLineEdit *edit) const
    {
        if (!programSets.isNull()) {
            edit->setText(programSets);
            return;
        }
        QList<QInputMethodEvent::Attribute> attributes;
        if (!preedit.isEmpty())
            attributes.append({QInputMethodEvent::Cursor, int(preedit.size()), 1});
        if (selectFrom >= 0)
            attributes.append({QInputMethodEvent::Selection, selectFrom, selectLength});
        QInputMethodEvent event(preedit, attributes);
        event.setCommitString(commit, replaceFrom, replaceLength);
        // An input method sends its events to the application's focus object.
        QApplication::sendEvent(QGuiApplication::focusObject(), &event);
    }
};
using InputMethodSteps = QList<InputMethodStep>;

} // namespace

Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Access)
Q_DECLARE_METATYPE(InputMethodSteps)

class TestTEdit : public QObject
{
    Q_OBJECT

private slots:
    // What typing does in each mode, keys replayed on a focused field.
    void typing_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("expected");

        QTestEventList letterAndDigit;
        letterAndDigit.addKeyClicks(QStringLiteral("a1"));
        QTestEventList spaceAndSign;
        spaceAndSign.addKeyClicks(QStringLiteral(" -+"));
        QTestEventList digits;
        digits.addKeyClicks(QStringLiteral("12"));
        QTestEventList editing;
        editing.addKeyClick(Qt::Key_End);
        editing.addKeyClick(Qt::Key_Backspace);
        editing.addKeyClick(Qt::Key_Home);
        editing.addKeyClick(Qt::Key_Delete);
        QTestEventList shortcuts; // select all, then cut: both stay available
        shortcuts.addKeyClick(Qt::Key_A, Qt::ControlModifier);
        shortcuts.addKeyClick(Qt::Key_X, Qt::ControlModifier);
        shortcuts.addKeyClicks(QStringLiteral("7"));

        QTest::newRow("plain takes anything") << Mode::Plain << "" << letterAndDigit << "a1";
        QTest::newRow("digits only refuses a letter")
            << Mode::NumbersOnly << "" << letterAndDigit << "1";
        QTest::newRow("digits only refuses space and signs")
            << Mode::NumbersOnly << "" << spaceAndSign << "";
        QTest::newRow("digits only takes digits") << Mode::NumbersOnly << "" << digits << "12";
        QTest::newRow("digits only keeps editing keys")
            << Mode::NumbersOnly << "1234" << editing << "23";
        QTest::newRow("digits only keeps shortcuts")
            << Mode::NumbersOnly << " 12" << shortcuts << "7";
        QTest::newRow("read-only refuses typing")
            << Mode::ReadOnly << " 7" << letterAndDigit << " 7";
        QTest::newRow("read-only refuses editing keys")
            << Mode::ReadOnly << " 7" << editing << " 7";
    }

    void typing()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, initial);
        QFETCH(QTestEventList, keys);
        QFETCH(QString, expected);
        EditWindow w(mode, initial);
        w.edit->setFocus(Qt::OtherFocusReason);
        w.edit->deselect();
        w.edit->end(false);
        keys.simulate(w.edit);
        QCOMPARE(w.edit->text(), expected);
    }

    // Only 0-9 count as digits: whatever else a key types is refused, however it is encoded.
    void digitsOnlyRefusesNonDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("c with caron") << QStringLiteral("č") << none;
        QTest::newRow("arabic-indic three") << QStringLiteral("\u0663") << none;
        QTest::newRow("fullwidth five") << QStringLiteral("\uff15") << none;
        QTest::newRow("superscript two") << QStringLiteral("\u00b2") << none;
        QTest::newRow("emoji, a surrogate pair") << QStringLiteral("\U0001F600") << none;
        QTest::newRow("digit and a letter") << QStringLiteral("5a") << none;
        QTest::newRow("zero-width space") << QStringLiteral("\u200b") << none;
        QTest::newRow("soft hyphen, a format character") << QStringLiteral("\u00ad") << none;
        QTest::newRow("right-to-left mark with ctrl+shift")
            << QStringLiteral("\u200f") << (Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("private use") << QStringLiteral("\ue000") << none;
        QTest::newRow("supplementary private use") << QStringLiteral("\U000F0000") << none;
        // Windows reports AltGr as Ctrl+Alt.
        QTest::newRow("altgr euro sign")
            << QStringLiteral("€") << (Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("altgr at sign, shifted")
            << QStringLiteral("@") << (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        // Only Ctrl and Ctrl+Shift alone make a key a shortcut to the line edit; it types the
        // text of every other combination.
        QTest::newRow("alt+a") << QStringLiteral("a") << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("meta+a") << QStringLiteral("a") << Qt::KeyboardModifiers(Qt::MetaModifier);
        QTest::newRow("meta+shift+b")
            << QStringLiteral("B") << (Qt::MetaModifier | Qt::ShiftModifier);
        QTest::newRow("ctrl+meta+a")
            << QStringLiteral("a") << (Qt::ControlModifier | Qt::MetaModifier);
        QTest::newRow("ctrl+keypad plus")
            << QStringLiteral("+") << (Qt::ControlModifier | Qt::KeypadModifier);
    }

    void digitsOnlyRefusesNonDigits()
    {
        QFETCH(QString, typed);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        EditWindow w(Mode::NumbersOnly);
        w.edit->setFocus(Qt::OtherFocusReason);
        QTest::sendKeyEvent(QTest::Click, w.edit, Qt::Key_unknown, typed, modifiers);
        QVERIFY(w.edit->text().isEmpty());
        w.edit->setNumbersOnly(false);
        QTest::sendKeyEvent(QTest::Click, w.edit, Qt::Key_unknown, typed, modifiers);
        QCOMPARE(w.edit->text(), typed); // the same event is typing, once the mode is off
    }

    // Text committed by an input method is typed text as well.
    void digitsOnlyRefusesInputMethodText_data()
    {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << QStringLiteral("42") << QStringLiteral("42");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600") << QString();
        QTest::newRow("zero-width space") << QStringLiteral("\u200b") << QString();
        QTest::newRow("digit and a kanji") << QStringLiteral("5\u4e94") << QString();
    }

    void digitsOnlyRefusesInputMethodText()
    {
        QFETCH(QString, committed);
        QFETCH(QString, expected);
        EditWindow w(Mode::NumbersOnly);
        w.edit->setFocus(Qt::OtherFocusReason);
        QInputMethodEvent event;
        event.setCommitString(committed);
        QApplication::sendEvent(w.edit, &event);
        QCOMPARE(w.edit->text(), expected);
    }

    // What an input method sends to the focused cell, event by event, as Qt's compose input
    // delivers a dead key or Compose sequence (one commit) and as others compose (a preedit, then
    // a commit or nothing). A given refuses every change and keeps its selection; in an open cell
    // a refused composition leaves the text, cursor and selection as they were, so the blank that
    // AutoSelect selected stays selected for the next digit.
    void inputMethodOnFocusedCell_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<InputMethodSteps>("steps");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("cursor");
        const auto commit = [](const QString &text, int from = 0, int length = 0) {
            InputMethodStep step;
            step.commit = text;
            step.replaceFrom = from;
            step.replaceLength = length;
            return step;
        };
        const auto preedit = [](const QString &text) {
            InputMethodStep step;
            step.preedit = text;
            return step;
        };
        const InputMethodStep cancel;
        InputMethodStep programSets;
        programSets.programSets = QStringLiteral(" 5");
        InputMethodStep selectsDigit;
        selectsDigit.selectFrom = 1;
        selectsDigit.selectLength = 1;

        QTest::newRow("given, dead acute e")
            << Mode::ReadOnly << " 8" << InputMethodSteps {commit("é")} << " 8"
            << " 8" << 2;
        QTest::newRow("given, dead caron c")
            << Mode::ReadOnly << " 7" << InputMethodSteps {commit("č")} << " 7"
            << " 7" << 2;
        QTest::newRow("given, compose minus minus period")
            << Mode::ReadOnly << " 2" << InputMethodSteps {commit("–")} << " 2"
            << " 2" << 2;
        QTest::newRow("given, a digit committed")
            << Mode::ReadOnly << " 8" << InputMethodSteps {commit("5")} << " 8"
            << " 8" << 2;
        QTest::newRow("given, preedit then commit")
            << Mode::ReadOnly << " 8" << InputMethodSteps {preedit("e"), commit("é")} << " 8"
            << " 8" << 2;
        QTest::newRow("given, preedit then cancelled")
            << Mode::ReadOnly << " 8" << InputMethodSteps {preedit("a"), cancel} << " 8"
            << " 8" << 2;
        QTest::newRow("given, the text before the cursor replaced by nothing")
            << Mode::ReadOnly << " 8" << InputMethodSteps {commit("", -2, 2)} << " 8"
            << " 8" << 2;
        QTest::newRow("given, the text before the cursor replaced by a digit")
            << Mode::ReadOnly << " 8" << InputMethodSteps {commit("5", -1, 1)} << " 8"
            << " 8" << 2;
        QTest::newRow("given, the input method selects")
            << Mode::ReadOnly << " 8" << InputMethodSteps {selectsDigit} << " 8"
            << "8" << 2;

        QTest::newRow("open, a letter composed")
            << Mode::NumbersOnly << " " << InputMethodSteps {preedit("a"), commit("a")} << " "
            << " " << 1;
        QTest::newRow("open, a letter cancelled")
            << Mode::NumbersOnly << " " << InputMethodSteps {preedit("a"), cancel} << " "
            << " " << 1;
        QTest::newRow("open, dead acute e")
            << Mode::NumbersOnly << " " << InputMethodSteps {commit("é")} << " "
            << " " << 1;
        QTest::newRow("open, a digit composed")
            << Mode::NumbersOnly << " " << InputMethodSteps {preedit("5"), commit("5")} << "5"
            << "" << 1;
        QTest::newRow("open, a digit composed, then a letter, committed")
            << Mode::NumbersOnly << " "
            << InputMethodSteps {preedit("7"), preedit("7a"), commit("7a")} << " "
            << " " << 1;
        QTest::newRow("open, a digit composed, then a letter, cancelled")
            << Mode::NumbersOnly << " " << InputMethodSteps {preedit("7"), preedit("7a"), cancel}
            << " "
            << " " << 1;
        QTest::newRow("open, a digit composed, a digit and a letter committed")
            << Mode::NumbersOnly << " " << InputMethodSteps {preedit("7"), commit("7a")} << " "
            << " " << 1;
        InputMethodStep digitCommittedLetterComposed = commit("7");
        digitCommittedLetterComposed.preedit = QStringLiteral("a");
        QTest::newRow("open, a digit committed as a letter is composed")
            << Mode::NumbersOnly << " "
            << InputMethodSteps {preedit("7"), digitCommittedLetterComposed} << "7"
            << "" << 1;
        QTest::newRow("open, a digit composed, refused, then composed again")
            << Mode::NumbersOnly << " "
            << InputMethodSteps {preedit("7"), preedit("7a"), preedit("7"), commit("7")} << "7"
            << "" << 1;
        QTest::newRow("open, the program sets the text while a digit is composed")
            << Mode::NumbersOnly << " "
            << InputMethodSteps {preedit("7"), programSets, preedit("7a")} << " 5"
            << "" << 2;
        QTest::newRow("open, the blank before the cursor removed")
            << Mode::NumbersOnly << " " << InputMethodSteps {commit("", -1, 1)} << ""
            << "" << 0;
        QTest::newRow("plain, a letter composed")
            << Mode::Plain << " " << InputMethodSteps {preedit("a"), commit("a")} << "a"
            << "" << 1;
    }

    void inputMethodOnFocusedCell()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, initial);
        QFETCH(InputMethodSteps, steps);
        QFETCH(QString, expected);
        QFETCH(QString, selected);
        QFETCH(int, cursor);
        EditWindow w(mode, initial);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QTest::keyClick(w.before, Qt::Key_Tab);
        QCOMPARE(w.edit->selectedText(), initial);
        QCOMPARE(QGuiApplication::focusObject(), w.edit);
        for (const InputMethodStep &step : std::as_const(steps))
            step.apply(w.edit);
        QCOMPARE(w.edit->text(), expected);
        QCOMPARE(w.edit->selectedText(), selected);
        QCOMPARE(w.edit->cursorPosition(), cursor);
        QCOMPARE(bool(QAccessible::queryAccessibleInterface(w.edit)->state().readOnly),
            mode == Mode::ReadOnly);
    }

    // Neither paste nor the program's own text is filtered by the digits-only mode.
    void digitsOnlyFiltersTypingAlone()
    {
        EditWindow w(Mode::NumbersOnly);
        w.edit->setText(QStringLiteral("ab"));
        QCOMPARE(w.edit->text(), QStringLiteral("ab"));
        QApplication::clipboard()->setText(QStringLiteral("x9"));
        w.edit->setFocus(Qt::OtherFocusReason);
        w.edit->end(false);
        QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.edit->text(), QStringLiteral("abx9"));
    }

    // Text dragged from elsewhere is never dropped into a field, whatever its mode: a drop
    // would bypass the digits-only filter that paste is exempt from by design.
    void takesNoDrops_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("plain field") << Mode::Plain;
        QTest::newRow("open cell") << Mode::NumbersOnly;
        QTest::newRow("given cell") << Mode::ReadOnly;
    }

    void takesNoDrops()
    {
        QFETCH(Mode, mode);
        EditWindow w(mode, QStringLiteral(" "));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QWindow *window = w.window.windowHandle();
        const QPointF at = w.edit->mapTo(&w.window, w.edit->rect().center());
        QMimeData dragged;
        dragged.setText(QStringLiteral("x7"));
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // The events a drag from another program brings to the window, which passes them on
        // to the widget under the cursor; all of them, so that the window ends the drag.
        QDragEnterEvent enter(at.toPoint(), actions, &dragged, Qt::LeftButton, {});
        QApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at.toPoint(), actions, &dragged, Qt::LeftButton, {});
        QApplication::sendEvent(window, &move);
        QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
        QApplication::sendEvent(window, &drop);
        QCOMPARE(w.edit->text(), QStringLiteral(" "));
        QVERIFY(!enter.isAccepted());
        QVERIFY(!move.isAccepted());
        QVERIFY(!drop.isAccepted());
    }

    // A read-only field still takes the focus, and its text can be selected and copied.
    void readOnlyStillFocusesAndCopies()
    {
        EditWindow w(Mode::ReadOnly, QStringLiteral(" 7"));
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QTest::keyClick(w.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->selectedText(), QStringLiteral(" 7"));
        QApplication::clipboard()->clear();
        QTest::keyClick(w.edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral(" 7"));
    }

    // A read-only field shows the window's colour behind its text; switched back, the usual one.
    void readOnlyLooksFixed()
    {
        EditWindow w(Mode::ReadOnly, QStringLiteral(" 7"));
        const QPoint inside(w.edit->width() - 6, w.edit->height() / 2);
        const QColor window = QApplication::palette(w.edit).color(QPalette::Window);
        const QColor base = QApplication::palette(w.edit).color(QPalette::Base);
        QVERIFY(window != base);
        QCOMPARE(w.edit->grab().toImage().pixelColor(inside), window);
        w.edit->setReadOnly(false);
        QCOMPARE(w.edit->grab().toImage().pixelColor(inside), base);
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
        QVERIFY(!text->characterRect(5).isValid());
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

    // The whole text is selected on focus from the keyboard, so the first digit replaces it.
    void autoSelectOnKeyboardFocus_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("tab") << false;
        QTest::newRow("backtab") << true;
    }

    void autoSelectOnKeyboardFocus()
    {
        QFETCH(bool, backwards);
        EditWindow w(Mode::NumbersOnly, QStringLiteral(" "));
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        if (backwards) {
            w.before->setFocus(); // the edit comes before 'before' when walking backwards
            QTest::keyClick(w.before, Qt::Key_Backtab);
        } else {
            QTest::keyClick(w.before, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->selectedText(), QStringLiteral(" "));
        QTest::keyClick(w.edit, Qt::Key_5);
        QCOMPARE(w.edit->text(), QStringLiteral("5"));
    }

    // Only the first left click after the focus arrived selects all; later ones place the cursor.
    void autoSelectOnFirstClick()
    {
        EditWindow w(Mode::Plain, QStringLiteral("12345"));
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        const QPoint middle = w.edit->rect().center();
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, middle);
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->selectedText(), QStringLiteral("12345"));
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, middle);
        QVERIFY(!w.edit->hasSelectedText());
        // Leaving and coming back by mouse arms it again.
        QTest::mouseClick(w.before, Qt::LeftButton);
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, middle);
        QCOMPARE(w.edit->selectedText(), QStringLiteral("12345"));
    }

    // The field's own context menu takes the focus only while it shows: dismissed, it gives the
    // focus back without arming the first-click selection again.
    void autoSelectAfterContextMenu_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("selects");
        QTest::newRow("after the click that placed the cursor") << 2 << false;
        QTest::newRow("before the first click") << 0 << true;
    }

    void autoSelectAfterContextMenu()
    {
        QFETCH(int, clicks);
        QFETCH(bool, selects);
        EditWindow w(Mode::Plain, QStringLiteral("12345"));
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QTest::keyClick(w.before, Qt::Key_Tab);
        const QPoint middle = w.edit->rect().center();
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(w.edit, Qt::LeftButton, {}, middle);
        // With no event loop in between: the offscreen platform also activates the menu's own
        // window and leaves no window active once it closes, where a window system leaves the
        // board active throughout.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, middle, w.edit->mapToGlobal(middle));
        QApplication::sendEvent(w.edit, &menuEvent);
        QWidget *menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, middle);
        QCOMPARE(w.edit->hasSelectedText(), selects);
    }

    // The click that activates the window reaches the field before its focus does (the window
    // becomes active only afterwards): that click selects all too, and the first digit replaces.
    void autoSelectOnClickThatActivates()
    {
        EditWindow w(Mode::NumbersOnly, QStringLiteral(" "));
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!w.edit->hasFocus());
        QTest::mouseClick(w.edit, Qt::LeftButton, {}, w.edit->rect().center());
        QVERIFY(!w.edit->hasFocus()); // the click made it the window's focus, nothing more
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QCOMPARE(QApplication::focusWidget(), w.edit);
        QCOMPARE(w.edit->selectedText(), QStringLiteral(" "));
        QTest::keyClick(w.edit, Qt::Key_5);
        QCOMPARE(w.edit->text(), QStringLiteral("5"));
        // Coming back to the window by other means later leaves the text as it is.
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QVERIFY(!w.edit->hasSelectedText());
    }

    // Enter selects the whole text again, in every mode, so the next digit replaces it.
    void autoSelectOnEnter_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const int returnKey = Qt::Key_Return;
        const int enterKey = Qt::Key_Enter;
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        QTest::newRow("return in a plain field") << Mode::Plain << returnKey << none;
        QTest::newRow("keypad enter in a plain field") << Mode::Plain << enterKey << keypad;
        QTest::newRow("return in an open cell") << Mode::NumbersOnly << returnKey << none;
        QTest::newRow("keypad enter in a given cell") << Mode::ReadOnly << enterKey << keypad;
    }

    void autoSelectOnEnter()
    {
        QFETCH(Mode, mode);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        EditWindow w(mode, QStringLiteral(" 5"));
        w.edit->setFocus(Qt::OtherFocusReason);
        w.edit->deselect();
        QTest::keyClick(w.edit, Qt::Key(key), modifiers);
        QCOMPARE(w.edit->selectedText(), QStringLiteral(" 5"));
    }
};

SUDOKU_TEST_MAIN(TestTEdit)
#include "tst_tedit.moc"
