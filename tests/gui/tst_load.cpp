// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "puzzlefile.h"
#include "testmain.h"
#include "unit1.h"

#include "forms/tbutton.h"
#include "forms/tedit.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

#ifdef Q_OS_LINUX
#include "leasetest.h"
#endif

namespace {

struct CellState
{
    QString text;
    bool readOnly = false;
    bool numbersOnly = false;

    bool operator==(const CellState &) const = default;
};

// A board in a fresh working folder, where the test writes zadani.txt.
class Board
{
public:
    Board()
        : m_previous(QDir::currentPath())
        , m_form(forms::newForm<TForm1>())
    {
        QDir::setCurrent(m_folder.path());
    }
    ~Board() { QDir::setCurrent(m_previous); }

    void writePuzzle(const QByteArray &bytes)
    {
        QFile file(m_folder.filePath(QStringLiteral("zadani.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QString path(const QString &name) const { return m_folder.filePath(name); }

    void pressLoad() { m_form->findChild<forms::TButton *>(QStringLiteral("Button1"))->click(); }
    TForm1 &form() { return *m_form; }
    forms::TEdit *cell(int row, int column) { return m_form->cell(board::cellNumber(row, column)); }

    std::vector<CellState> state() const
    {
        std::vector<CellState> cells;
        for (int n = 1; n <= board::cellCount; ++n) {
            const forms::TEdit *edit = m_form->cell(n);
            cells.push_back({edit->text(), edit->isReadOnly(), edit->numbersOnly()});
        }
        return cells;
    }

private:
    QTemporaryDir m_folder;
    QString m_previous;
    std::unique_ptr<TForm1> m_form;
};

QByteArray rows(std::initializer_list<const char *> lines, const char *lineBreak = "\r\n")
{
    QByteArray bytes;
    for (const char *line : lines)
        bytes += QByteArray(line) + lineBreak;
    return bytes;
}

const QByteArray allOpen = QByteArray(".........\r\n").repeated(9);

// What stands where the puzzle file is looked for.
enum class Puzzle { file, missing, folder };

const CellState openCell {QStringLiteral(" "), false, true};

CellState givenCell(QChar shown)
{
    return {QStringLiteral(" ") + shown, true, false};
}

} // namespace

class TestLoad : public QObject
{
    Q_OBJECT

private slots:
    // Every square lands in the cell at its own row and column, in the mode it asks for.
    void everySquareInItsCell()
    {
        Board b;
        // Row r holds digit r in column r and the column's digit in column 10 - r.
        const QByteArray puzzle = rows({"1.......1", ".2.....2.", "..3...3..", "...4.4...",
            "....5....", "...6.4...", "..7...3..", ".8.....2.", "9.......1"});
        b.writePuzzle(puzzle);
        b.pressLoad();
        for (int r = 1; r <= 9; ++r) {
            for (int c = 1; c <= 9; ++c) {
                const char square = puzzle.at((r - 1) * 11 + c - 1);
                const CellState expected = square == '.' ? openCell : givenCell(QChar(square));
                const forms::TEdit *edit = b.cell(r, c);
                QCOMPARE(
                    (CellState {edit->text(), edit->isReadOnly(), edit->numbersOnly()}), expected);
            }
        }
        QCOMPARE(ARR[4], std::string("....5...."));
    }

    // Any byte but a full stop is a given, shown after a space as its Windows-1250 character.
    void givensShowTheirByte_data()
    {
        QTest::addColumn<QByteArray>("row9");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digit in the last cell") << QByteArray("........5") << QStringLiteral(" 5");
        QTest::newRow("zero") << QByteArray("........0") << QStringLiteral(" 0");
        QTest::newRow("letter") << QByteArray("........x") << QStringLiteral(" x");
        QTest::newRow("space") << QByteArray("........ ") << QStringLiteral("  ");
        QTest::newRow("tab") << QByteArray("........\t") << QStringLiteral(" \t");
        QTest::newRow("c with caron 0xE8") << QByteArray("........\xe8") << QStringLiteral(" č");
        QTest::newRow("undefined 0x81") << QByteArray("........\x81") << QStringLiteral(" \ufffd");
    }

    void givensShowTheirByte()
    {
        QFETCH(QByteArray, row9);
        QFETCH(QString, shown);
        Board b;
        b.writePuzzle(QByteArray(".........\n").repeated(8) + row9 + '\n');
        b.pressLoad();
        QCOMPARE(b.form().cell(81)->text(), shown);
        QVERIFY(b.form().cell(81)->isReadOnly());
        QCOMPARE(b.form().cell(80)->text(), QStringLiteral(" "));
        QVERIFY(!b.form().cell(80)->isReadOnly());
    }

    // A load replaces what was typed, and puts every cell into the mode its square asks for now,
    // whatever it was before.
    void laterLoadsReplaceTextAndModes()
    {
        Board b;
        b.writePuzzle(rows({"12.......", ".........", ".........", ".........", ".........",
            ".........", ".........", ".........", "........."}));
        b.pressLoad();
        b.cell(1, 3)->setText(QStringLiteral("7"));
        b.pressLoad();
        QCOMPARE(b.cell(1, 3)->text(), QStringLiteral(" "));
        QCOMPARE(b.cell(1, 1)->text(), QStringLiteral(" 1"));

        b.writePuzzle(rows({".23......", ".........", ".........", ".........", ".........",
            ".........", ".........", ".........", "........."}));
        b.pressLoad();
        const forms::TEdit *wasGiven = b.cell(1, 1);
        QCOMPARE((CellState {wasGiven->text(), wasGiven->isReadOnly(), wasGiven->numbersOnly()}),
            openCell);
        const forms::TEdit *wasOpen = b.cell(1, 3);
        QCOMPARE((CellState {wasOpen->text(), wasOpen->isReadOnly(), wasOpen->numbersOnly()}),
            givenCell(u'3'));
    }

    // A cell that was a given takes typed digits once it is open again.
    void reopenedCellTakesDigits()
    {
        Board b;
        b.writePuzzle(rows({"1........"}) + allOpen);
        b.pressLoad();
        b.writePuzzle(allOpen);
        b.pressLoad();
        b.form().show();
        QVERIFY(QTest::qWaitForWindowActive(&b.form()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b.form().cell(1));
        QTest::keyClicks(b.form().cell(1), QStringLiteral("a4"));
        QCOMPARE(b.form().cell(1)->text(), QStringLiteral("4"));
    }

    // A failed load says why and leaves every cell's text and mode as the last load left them.
    void failedLoadLeavesTheBoard_data()
    {
        QTest::addColumn<Puzzle>("puzzle");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file")
            << Puzzle::missing << QByteArray() << QString(puzzle::fileNotFound);
        QTest::newRow("folder named like the puzzle")
            << Puzzle::folder << QByteArray() << QString(puzzle::accessDenied);
        QTest::newRow("empty file")
            << Puzzle::file << QByteArray("") << "Row 1 has 0 squares instead of 9";
        QTest::newRow("short row")
            << Puzzle::file << rows({".........", ".........", "1234"}) + allOpen
            << "Row 3 has 4 squares instead of 9";
        QTest::newRow("eight lines") << Puzzle::file << QByteArray(".........\n").repeated(8)
                                     << "Row 9 has 0 squares instead of 9";
        QTest::newRow("ctrl-z in row 2")
            << Puzzle::file << QByteArray(".........\n....\x1a....\n") + allOpen
            << "Row 2 has 4 squares instead of 9";
    }

    void failedLoadLeavesTheBoard()
    {
        QFETCH(Puzzle, puzzle);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Board b;
        b.writePuzzle(rows({"5........", ".........", ".........", ".........", ".........",
            ".........", ".........", ".........", "........9"}));
        b.pressLoad();
        b.cell(5, 5)->setText(QStringLiteral("3"));
        const auto before = b.state();
        const puzzle::Rows arrBefore = ARR;

        if (puzzle == Puzzle::file) {
            b.writePuzzle(bytes);
        } else {
            QVERIFY(QFile::remove(b.path(QStringLiteral("zadani.txt"))));
            if (puzzle == Puzzle::folder)
                QVERIFY(QDir(b.path(QString())).mkdir(QStringLiteral("zadani.txt")));
        }
        try {
            b.form().Button1Click();
            QFAIL("the load did not fail");
        } catch (const puzzle::FileError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QVERIFY(b.state() == before);
        QVERIFY(ARR == arrBefore);
    }

    // A file whose first line runs on for gigabytes (sparse here): the wait cursor shows
    // while it is read; a writer's open meanwhile ends the load at once with "Access denied",
    // leaving the board as it was and the cursor as before.
    void longLoadShowsTheWaitCursorAndYieldsToAWriter()
    {
#ifdef Q_OS_LINUX
        Board b;
        b.writePuzzle(allOpen);
        b.pressLoad();
        const auto before = b.state();
        const std::filesystem::path file = b.path(QStringLiteral("zadani.txt")).toStdU16String();
        QVERIFY(leasetest::makeLongLine(file));
        if (!leasetest::leasesWork(file.parent_path()))
            QSKIP("the kernel grants no read lease here");

        // The load's own thread is in read() while the writer's looks at the cursor.
        std::optional<Qt::CursorShape> cursor;
        QString message;
        const auto writer = leasetest::writeDuringRead(
            file,
            [&] {
                try {
                    b.form().Button1Click();
                } catch (const puzzle::FileError &e) {
                    message = QString::fromUtf8(e.what());
                }
            },
            [&] {
                if (const QCursor *shown = QGuiApplication::overrideCursor())
                    cursor = shown->shape();
            });
        QVERIFY(writer.leaseSeen);
        QCOMPARE(cursor, std::optional(Qt::WaitCursor));
        QCOMPARE(message, QStringLiteral("Access denied"));
        QVERIFY(b.state() == before);
        QVERIFY(!QGuiApplication::overrideCursor());
#else
        QSKIP("Linux's read lease");
#endif
    }
};

SUDOKU_TEST_MAIN(TestLoad)
#include "tst_load.moc"
