// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers

// The baseline of the start-up benchmark: a bare Qt window of the board window's size and place.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(657, 500);
    window.move(320, 142);
    window.show();
    return QApplication::exec();
}
