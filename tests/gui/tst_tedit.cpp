// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "testmain.h"

#include "editwindow.h"
#include "forms/tedit.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMimeData>

namespace {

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
