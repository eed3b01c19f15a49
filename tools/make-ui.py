#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
"""Writes src/unit1.ui, the board window's layout, in Qt Designer's own formatting.

The 81 cells are too many to place by hand without a slip; Designer still opens and saves
the result. Run it from anywhere: python3 tools/make-ui.py
"""
import pathlib

COLUMN_LEFT = [112, 164, 216, 272, 324, 376, 432, 484, 536]
ROW_TOP = [10, 63, 115, 170, 223, 275, 330, 383, 435]
CELL_SIZE = 50


def cell_number(row, column):
    r, c = row - 1, column - 1
    return 27 * (c // 3) + 9 * (r // 3) + 3 * (c % 3) + r % 3 + 1


def geometry(indent, x, y, width, height):
    pad = " " * indent
    return (f'{pad}<property name="geometry">\n'
            f'{pad} <rect>\n'
            f'{pad}  <x>{x}</x>\n'
            f'{pad}  <y>{y}</y>\n'
            f'{pad}  <width>{width}</width>\n'
            f'{pad}  <height>{height}</height>\n'
            f'{pad} </rect>\n'
            f'{pad}</property>\n')


def dynamic(name, kind, value):
    return (f'   <property name="{name}" stdset="0">\n'
            f'    <{kind}>{value}</{kind}>\n'
            f'   </property>\n')


def main():
    place = {cell_number(r, c): (COLUMN_LEFT[c - 1], ROW_TOP[r - 1])
             for r in range(1, 10) for c in range(1, 10)}
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n',
           '<!-- SPDX-License-Identifier: MIT -->\n',
           '<!-- SPDX-FileCopyrightText: 2026 The sudoku-board developers -->\n',
           '<ui version="4.0">\n',
           ' <class>TForm1</class>\n',
           ' <widget class="QWidget" name="Form1">\n',
           geometry(2, 0, 0, 657, 500),
           '  <property name="windowTitle">\n',
           '   <string>Form1</string>\n',
           '  </property>\n',
           '  <property name="position" stdset="0">\n',
           '   <point>\n',
           '    <x>320</x>\n',
           '    <y>142</y>\n',
           '   </point>\n',
           '  </property>\n',
           '  <property name="borderStyle" stdset="0">\n',
           '   <string>bsSingle</string>\n',
           '  </property>\n',
           # First, so that it lies beneath the cells.
           '  <widget class="forms::TPanel" name="Panel1">\n',
           geometry(3, 104, 3, 490, 491),
           dynamic("color", "string", "cl3DDkShadow"),
           dynamic("bevelColor", "string", "cl3DDkShadow"),
           '  </widget>\n']
    for n in range(1, 82):
        x, y = place[n]
        out += [f'  <widget class="forms::TEdit" name="Edit{n}">\n',
                geometry(3, x, y, CELL_SIZE, CELL_SIZE),
                '   <property name="font">\n',
                '    <font>\n',
                '     <family>Arial</family>\n',
                '    </font>\n',
                '   </property>\n',
                '  </widget>\n']
    out += ['  <widget class="forms::TPanel" name="Panel10">\n',
            geometry(3, 866, 272, 500, 500),
            dynamic("color", "string", "clWindowFrame"),
            dynamic("caption", "string", "Panel10"),
            '  </widget>\n',
            '  <widget class="forms::TButton" name="Button1">\n',
            geometry(3, 12, 48, 75, 25),
            '   <property name="text">\n',
            '    <string>načíst</string>\n',
            '   </property>\n',
            '  </widget>\n',
            ' </widget>\n',
            ' <customwidgets>\n']
    for name, base in (("TButton", "QPushButton"), ("TEdit", "QLineEdit"), ("TPanel", "QWidget")):
        out += ['  <customwidget>\n',
                f'   <class>forms::{name}</class>\n',
                f'   <extends>{base}</extends>\n',
                f'   <header>forms/{name.lower()}.h</header>\n',
                '  </customwidget>\n']
    out += [' </customwidgets>\n', ' <tabstops>\n', '  <tabstop>Button1</tabstop>\n']
    out += [f'  <tabstop>Edit{n}</tabstop>\n' for n in range(1, 82)]
    out += [' </tabstops>\n', ' <resources/>\n', ' <connections/>\n', '</ui>\n']
    target = pathlib.Path(__file__).resolve().parent.parent / "src" / "unit1.ui"
    target.write_text("".join(out), encoding="utf-8")


if __name__ == "__main__":
    main()
