// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "testmain.h"
#include "unit1.h"

#include "forms/tbutton.h"
#include "forms/tedit.h"
#include "forms/tpanel.h"

#include <QAccessible>
#include <QFontInfo>
#include <QImage>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

constexpr int columnLeft[board::size] = {112, 164, 216, 272, 324, 376, 432, 484, 536};
constexpr int rowTop[board::size] = {10, 63, 115, 170, 223, 275, 330, 383, 435};

// The board's numbering, row by row, as the cells are named.
constexpr int numberAt[board::size][board::size] = {
    {1, 4, 7, 28, 31, 34, 55, 58, 61},
    {2, 5, 8, 29, 32, 35, 56, 59, 62},
    {3, 6, 9, 30, 33, 36, 57, 60, 63},
    {10, 13, 16, 37, 40, 43, 64, 67, 70},
    {11, 14, 17, 38, 41, 44, 65, 68, 71},
    {12, 15, 18, 39, 42, 45, 66, 69, 72},
    {19, 22, 25, 46, 49, 52, 73, 76, 79},
    {20, 23, 26, 47, 50, 53, 74, 77, 80},
    {21, 24, 27, 48, 51, 54, 75, 78, 81},
};

#ifdef Q_OS_WIN
// Windows' dark 3-D shadow, read from the system (Windows has 105,105,105; Wine 106,106,106).
const QColor backdrop = [] {
    const COLORREF c = GetSysColor(COLOR_3DDKSHADOW);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}();
#else
const QColor backdrop(0x69, 0x69, 0x69);
#endif

} // namespace

class TestBoard : public QObject
{
    Q_OBJECT

private slots:
    // Every cell sits at its row and column, and its name is the number the mapping gives.
    void everyCellAtItsPlace()
    {
        auto form = forms::newForm<TForm1>();
        for (int r = 1; r <= board::size; ++r) {
            for (int c = 1; c <= board::size; ++c) {
                const int n = numberAt[r - 1][c - 1];
                QCOMPARE(board::cellNumber(r, c), n);
                QCOMPARE(board::cellRow(n), r);
                QCOMPARE(board::cellColumn(n), c);
                forms::TEdit *edit = form->cell(n);
                QCOMPARE(edit->objectName(), QStringLiteral("Edit%1").arg(n));
                QCOMPARE(edit->geometry(), QRect(columnLeft[c - 1], rowTop[r - 1], 50, 50));
                QCOMPARE(edit->accessibleName(), QStringLiteral("row %1, column %2").arg(r).arg(c));
            }
        }
    }

    // Right after start a cell is an empty, plain field in its own large font.
    void cellsStartEmptyAndPlain()
    {
        auto form = forms::newForm<TForm1>();
        for (int n = 1; n <= board::cellCount; ++n) {
            const forms::TEdit *edit = form->cell(n);
            QVERIFY(edit->text().isEmpty());
            QVERIFY(!edit->isReadOnly());
            QVERIFY(!edit->numbersOnly());
            // The face the text is drawn in: Arial, or its metric twin where Arial is missing.
            const QFontInfo used(edit->font());
            QVERIFY2(used.family() == QStringLiteral("Arial")
                    || used.family() == QStringLiteral("Liberation Sans"),
                qPrintable(used.family()));
            QCOMPARE(used.pixelSize(), 37);
            QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        }
    }

    void windowAndControls()
    {
        auto form = forms::newForm<TForm1>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(form->size(), QSize(657, 500));
        QCOMPARE(form->position(), QPoint(320, 142));
        QCOMPARE(form->borderStyle(), forms::TForm::bsSingle);

        auto *panel1 = form->findChild<forms::TPanel *>(QStringLiteral("Panel1"));
        QVERIFY(panel1);
        QCOMPARE(panel1->geometry(), QRect(104, 3, 490, 491));
        QCOMPARE(panel1->color(), forms::cl3DDkShadow);
        QCOMPARE(panel1->bevelColor(), forms::cl3DDkShadow);
        QVERIFY(panel1->caption().isEmpty());

        auto *panel10 = form->findChild<forms::TPanel *>(QStringLiteral("Panel10"));
        QVERIFY(panel10);
        QCOMPARE(panel10->geometry(), QRect(866, 272, 500, 500));
        QCOMPARE(panel10->color(), forms::clWindowFrame);
        QCOMPARE(panel10->bevelColor(), forms::clDefault);
        QCOMPARE(panel10->caption(), QStringLiteral("Panel10"));

        auto *button1 = form->findChild<forms::TButton *>(QStringLiteral("Button1"));
        QVERIFY(button1);
        QCOMPARE(button1->geometry(), QRect(12, 48, 75, 25));
        QCOMPARE(button1->text(), QStringLiteral("načíst"));
    }

    // The fixed border without a window manager to enforce it: a size asked for while not
    // maximised (as a keyboard resize or another program does) is answered with the normal size
    // and place; maximising lifts the size steps and restoring puts them back, every time.
    void fixedBorderHolds()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows' own frame has no sizing border: scripts/check-wine-window.sh drags it");
#endif
        auto form = forms::newForm<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QSize normal(657, 500);
        const QPoint place = form->pos();
        const QSize step = form->screen()->virtualSize();
        const auto held = [&] {
            return form->minimumSize() == normal && form->baseSize() == normal
                && form->sizeIncrement() == step;
        };
        QVERIFY(held());

        form->setGeometry(QRect(place + QPoint(40, 30), normal + step));
        QTRY_COMPARE(form->size(), normal);
        QTRY_COMPARE(form->pos(), place);
        for (int round = 1; round <= 3; ++round) {
            form->showMaximized();
            QTRY_VERIFY(form->width() > normal.width());
            QTRY_COMPARE(form->sizeIncrement(), QSize());
            form->showNormal();
            QTRY_COMPARE(form->size(), normal);
            QTRY_VERIFY(held());
        }
    }

    // The focus starts on the button; Tab walks the cells in number order and wraps back.
    void tabWalksTheNumbering()
    {
        auto form = forms::newForm<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto *button1 = form->findChild<forms::TButton *>(QStringLiteral("Button1"));
        QCOMPARE(QApplication::focusWidget(), button1);
        for (int n = 1; n <= board::cellCount; ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), form->cell(n));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button1);
    }

    // The focused button is the default one: Enter presses it as Space does. In a cell Enter
    // presses nothing (what it does there is the cell's own).
    void keysOnTheFocusedControl_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("inCell");
        QTest::addColumn<int>("presses");
        QTest::newRow("return on the button")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 1;
        QTest::newRow("keypad enter on the button")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << 1;
        QTest::newRow("space on the button")
            << int(Qt::Key_Space) << Qt::KeyboardModifiers() << false << 1;
        QTest::newRow("return in a cell")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << 0;
        QTest::newRow("keypad enter in a cell")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true << 0;
    }

    void keysOnTheFocusedControl()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, inCell);
        QFETCH(int, presses);
        auto form = forms::newForm<TForm1>();
        auto *button1 = form->findChild<forms::TButton *>(QStringLiteral("Button1"));
        int pressed = 0;
        button1->OnClick = [&pressed] { ++pressed; };
        form->cell(1)->setText(QStringLiteral(" 5"));
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        if (inCell)
            form->cell(1)->setFocus(Qt::OtherFocusReason);
        QWidget *focused = QApplication::focusWidget();
        QCOMPARE(focused, inCell ? static_cast<QWidget *>(form->cell(1)) : button1);
        QTest::keyClick(focused, Qt::Key(key), modifiers);
        QCOMPARE(pressed, presses);
    }

    // A screen reader finds Panel10 only where a person can see it: not while it lies outside
    // the client area, but once the window has grown to reach it.
    void panelsShowingWhereSeen_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<bool>("offscreen");
        QTest::newRow("backdrop") << "Panel1" << QSize(657, 500) << false;
        QTest::newRow("Panel10 at the normal size") << "Panel10" << QSize(657, 500) << true;
        QTest::newRow("Panel10 just out of reach") << "Panel10" << QSize(866, 600) << true;
        QTest::newRow("Panel10 in the grown window") << "Panel10" << QSize(900, 600) << false;
    }

    void panelsShowingWhereSeen()
    {
        QFETCH(QString, panel);
        QFETCH(QSize, windowSize);
        QFETCH(bool, offscreen);
        auto form = forms::newForm<TForm1>();
        // A window that may grow without maximising: the fixed border would answer the resize.
        form->setBorderStyle(forms::TForm::bsSizeable);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->resize(windowSize);
        QTRY_COMPARE(form->size(), windowSize);
        auto *widget = form->findChild<forms::TPanel *>(panel);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QVERIFY(!accessible->state().invisible);
        QCOMPARE(bool(accessible->state().offscreen), offscreen);
        QCOMPARE(accessible->text(QAccessible::Name), widget->caption());
    }

    // A panel is never a stop of the focus: Tab passes them by, and a click on one leaves the
    // focus where it was, on the button or on a cell.
    void noPanelTakesTheFocus()
    {
        auto form = forms::newForm<TForm1>();
        form->showMaximized(); // Panel10 lies beyond the normal size
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const auto panels = form->findChildren<forms::TPanel *>();
        QCOMPARE(panels.size(), 2);
        for (int i = 0; i < 2 * (board::cellCount + 1); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!qobject_cast<forms::TPanel *>(QApplication::focusWidget()));
        }
        for (QWidget *focused :
            {static_cast<QWidget *>(form->findChild<forms::TButton *>(QStringLiteral("Button1"))),
                static_cast<QWidget *>(form->cell(41))}) {
            focused->setFocus();
            for (forms::TPanel *panel : panels) {
                QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(2, 2));
                QCOMPARE(QApplication::focusWidget(), focused);
            }
        }
    }

    // The backdrop shows through the gaps between cells and boxes as grid lines, not inside.
    void backdropDrawsTheGrid_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("isBackdrop");
        QTest::newRow("left margin") << QPoint(105, 200) << true;
        QTest::newRow("top margin") << QPoint(300, 5) << true;
        QTest::newRow("bottom margin") << QPoint(300, 490) << true;
        QTest::newRow("right margin") << QPoint(590, 200) << true;
        QTest::newRow("gap inside a box, across") << QPoint(163, 30) << true;
        QTest::newRow("gap between boxes, across") << QPoint(269, 30) << true;
        QTest::newRow("gap inside a box, down, 3 px") << QPoint(130, 61) << true;
        QTest::newRow("gap inside a box, down, 2 px") << QPoint(130, 113) << true;
        QTest::newRow("gap between boxes, down") << QPoint(130, 167) << true;
        QTest::newRow("first cell") << QPoint(137, 35) << false;
        QTest::newRow("last cell") << QPoint(561, 460) << false;
        QTest::newRow("beside the board") << QPoint(50, 200) << false;
    }

    void backdropDrawsTheGrid()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, isBackdrop);
        auto form = forms::newForm<TForm1>();
        const QImage image = form->grab().toImage();
        QCOMPARE(image.pixelColor(point) == backdrop, isBackdrop);
    }
};

SUDOKU_TEST_MAIN(TestBoard)
#include "tst_board.moc"
