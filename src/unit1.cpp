// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#include "unit1.h"

#include "cp1250.h"

#include <QGuiApplication>

TForm1 *Form1 = nullptr;
puzzle::Rows ARR;

namespace {

// A layout description stores font sizes in points; the cells' size is fixed in pixels.
constexpr int cellFontPixelHeight = 37;

// The wait cursor for as long as the object lives; a load that fails restores it too, before
// its report.
struct WaitCursor
{
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

TForm1::TForm1(Creation creation)
    : forms::TForm(creation)
{
}

bool TForm1::loadLayout()
{
    setupUi(this);
    m_cells = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11,
        Edit12, Edit13, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19, Edit20, Edit21, Edit22,
        Edit23, Edit24, Edit25, Edit26, Edit27, Edit28, Edit29, Edit30, Edit31, Edit32, Edit33,
        Edit34, Edit35, Edit36, Edit37, Edit38, Edit39, Edit40, Edit41, Edit42, Edit43, Edit44,
        Edit45, Edit46, Edit47, Edit48, Edit49, Edit50, Edit51, Edit52, Edit53, Edit54, Edit55,
        Edit56, Edit57, Edit58, Edit59, Edit60, Edit61, Edit62, Edit63, Edit64, Edit65, Edit66,
        Edit67, Edit68, Edit69, Edit70, Edit71, Edit72, Edit73, Edit74, Edit75, Edit76, Edit77,
        Edit78, Edit79, Edit80, Edit81};
    for (int n = 1; n <= board::cellCount; ++n) {
        forms::TEdit *edit = cell(n);
        QFont font = edit->font();
        font.setPixelSize(cellFontPixelHeight);
        edit->setFont(font);
        edit->setAccessibleName(
            QStringLiteral("row %1, column %2").arg(board::cellRow(n)).arg(board::cellColumn(n)));
    }
    Button1->OnClick = [this] { Button1Click(); };
    Button1->setFocus();
    return true;
}

void TForm1::Button1Click()
{
    // A file whose first line runs on for gigabytes takes seconds to scan, and the window
    // does not answer meanwhile; a puzzle takes microseconds, too short for the cursor to show.
    const WaitCursor busy;
    puzzle::Rows rows = puzzle::readPuzzleFile("zadani.txt");
    puzzle::requireFullRows(rows);
    ARR = std::move(rows);

    for (int n = 1; n <= board::cellCount; ++n) {
        const auto square
            = static_cast<unsigned char>(ARR[board::cellRow(n) - 1][board::cellColumn(n) - 1]);
        const bool open = square == '.';
        forms::TEdit *edit = cell(n);
        // Both kinds start with a space: a given shows one space in from the edge.
        edit->setText(
            open ? QStringLiteral(" ") : QStringLiteral(" ") + QChar(cp1250ToUnicode(square)));
        edit->setReadOnly(!open);
        edit->setNumbersOnly(open);
    }
}
