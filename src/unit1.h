// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include "board.h"
#include "forms/tform.h"
#include "puzzlefile.h"
#include "ui_unit1.h"

#include <array>

// The board window: 81 cells over a dark backdrop, and the button that loads the puzzle.
class TForm1 : public forms::TForm, private Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(Creation creation);

    bool loadLayout() override;

    // Cell number 1 to 81: the only way code walks the board.
    forms::TEdit *cell(int number) const { return m_cells.at(number - 1); }

    // Reads "zadani.txt" from the working directory and puts it on the board. Throws
    // puzzle::FileError before any cell changes when the file cannot be read or is short.
    void Button1Click();

private:
    std::array<forms::TEdit *, board::cellCount> m_cells {};
};

extern TForm1 *Form1;

// The rows of the latest load.
extern puzzle::Rows ARR;
