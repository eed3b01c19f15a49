// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers

// The baseline of the start-up benchmark: a bare Qt window of the board window's size and place.
#include "answeringwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AnsweringWindow window;
    window.show();
    return QApplication::exec();
}
