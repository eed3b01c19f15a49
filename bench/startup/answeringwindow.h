// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The sudoku-board developers
#pragma once

#include <QMessageBox>
#include <QMouseEvent>
#include <QWidget>

// The board window's size, place and title; a click anywhere in it is answered as the board
// answers a load without a puzzle file: with a message box, so that the benchmark's driver
// sees when the first click was answered.
class AnsweringWindow : public QWidget
{
public:
    AnsweringWindow()
    {
        setWindowTitle(QStringLiteral("Form1"));
        resize(657, 500);
        move(320, 142);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            QMessageBox::critical(
                this, QStringLiteral("sudoku-board"), QStringLiteral("File not found."));
    }
};
