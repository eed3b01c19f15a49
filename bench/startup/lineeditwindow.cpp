// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers

// The floor with text of the start-up benchmark: the board window's size and place with one
// line edit in the cells' font (Arial, 37 pixels) holding a given as the board shows one, so
// that Qt's font database is asked once, as at the board's first text.
#include "answeringwindow.h"

#include <QApplication>
#include <QLineEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AnsweringWindow window;
    QLineEdit edit(QStringLiteral(" 5"), &window);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(37);
    edit.setFont(font);
    edit.setGeometry(112, 10, 50, 50);
    window.show();
    return QApplication::exec();
}
