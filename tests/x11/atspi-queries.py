# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
"""Usage: atspi-queries.py PID [WORK-FOLDER] (Debian's /usr/bin/python3, with pyatspi)

Asks the board's cells what a screen reader and any other AT-SPI client may ask, through the
real accessibility bus: the text at, before and after the offsets where a cell's first word
and its end lie, for every boundary; an inserted text with a length far beyond it; the extents
of the largest ranges. After each question the program must still answer, and after each cell
it must be idle. A cell is named by its number, row by row from 1."""

import subprocess
import sys

import pyatspi
from gi.repository import GLib

from atspiprobe import Program, fail, note, text_of, wait_for

BOUNDARIES = {
    "char": pyatspi.TEXT_BOUNDARY_CHAR,
    "word start": pyatspi.TEXT_BOUNDARY_WORD_START,
    "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
    "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "line start": pyatspi.TEXT_BOUNDARY_LINE_START,
    "line end": pyatspi.TEXT_BOUNDARY_LINE_END,
}
INT_MAX = 2**31 - 1
INT_MIN = -(2**31)

program = Program(int(sys.argv[1]))
cells = program.cells
button = program.button
ask = program.ask

ask("loading by the button's action", lambda: button.queryAction().doAction(0))
if not wait_for(10, lambda: text_of(cells[0]) == " 8"):
    fail(f"after the load, cell 1 holds {text_of(cells[0])!r}, not ' 8'")
note("loaded: cell 1 is the given ' 8'")

# A typed cell: cell 6 is open; the digit comes from the keyboard.
window = program.window("Form1")
if window is None:
    fail("the program has no window \"Form1\"")
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
ask("the focus to cell 6", lambda: cells[5].queryComponent().grabFocus())
subprocess.run(["xdotool", "key", "--delay", "50", "End", "5"], check=True)
if not wait_for(10, lambda: text_of(cells[5]) == " 5"):
    fail(f"after End 5, cell 6 holds {text_of(cells[5])!r}, not ' 5'")

for number, kind, expected in ((1, "given", " 8"), (7, "open", " "), (6, "typed", " 5")):
    cell = cells[number - 1]
    text = cell.queryText()
    if text_of(cell) != expected:
        fail(f"cell {number} holds {text_of(cell)!r}, not {expected!r}")
    size = len(expected)
    methods = {
        "at": text.getTextAtOffset,
        "before": text.getTextBeforeOffset,
        "after": text.getTextAfterOffset,
    }
    for offset in (-2, -1, 0, 1, size, size + 1, INT_MIN, INT_MAX):
        for boundary_name, boundary in BOUNDARIES.items():
            for method_name, method in methods.items():
                what = f"{kind} cell {number}: text {method_name} {offset}, {boundary_name}"
                answer, start, end = ask(what, lambda: method(offset, boundary))
                if (start, end) != (-1, -1) and not (
                        0 <= start <= end <= size and answer == expected[start:end]):
                    fail(f"{what}: {answer!r} [{start}, {end})")
    for start, end in ((0, INT_MAX), (INT_MIN, 0), (INT_MIN, INT_MAX), (INT_MIN, -1)):
        what = f"{kind} cell {number}: extents of [{start}, {end}]"
        ask(what, lambda: text.getRangeExtents(start, end, pyatspi.DESKTOP_COORDS))
    program.check_idle(f"the questions on the {kind} cell {number}")
    note(f"{kind} cell {number}: every question answered, the program idle")


def contents(cell):
    """The text and the count of characters: Qt's GetText ends at the first NUL (6.4, 6.8),
    while what came after it still counts."""
    return text_of(cell), cell.queryText().characterCount


# Inserted text is the text sent, however long a length comes with it; a given takes none.
editable = cells[6].queryEditableText()
for length, expected in ((60, " 5"), (INT_MAX, " 5"), (-5, " "), (0, " ")):
    editable.setTextContents(" ")
    ask(f"insert '5' with length {length}", lambda: editable.insertText(1, "5", length))
    if contents(cells[6]) != (expected, len(expected)):
        fail(f"insert '5' with length {length} into ' ': the cell holds {text_of(cells[6])!r} "
             f"in {cells[6].queryText().characterCount} characters, not {expected!r}")
given = cells[0].queryEditableText()
for what, change in (("insert", lambda: given.insertText(1, "5", 60)),
                     ("delete", lambda: given.deleteText(0, 2)),
                     ("new contents", lambda: given.setTextContents("5"))):
    ask(f"{what} on the given cell 1", change)
    if contents(cells[0]) != (" 8", 2):
        fail(f"{what} changed the given cell 1 to {text_of(cells[0])!r} in "
             f"{cells[0].queryText().characterCount} characters")
program.check_idle("the changes asked for")
note("inserted text is the text sent; the given refused every change")

# Calls with too few arguments, or of other types, as any program on the bus may send them.
for interface, member, arguments in (
        ("org.a11y.atspi.Accessible", "GetChildAtIndex", None),
        ("org.a11y.atspi.Text", "GetTextAtOffset", None),
        ("org.a11y.atspi.Text", "GetText", None),
        ("org.a11y.atspi.EditableText", "InsertText", GLib.Variant("(i)", (1,))),
        ("org.a11y.atspi.Text", "GetRangeExtents", GLib.Variant("(ss)", ("0", str(INT_MAX))))):
    what = f"{member}{arguments if arguments is not None else '()'} on cell 1"
    answer = program.raw_call(cells[0], interface, member, arguments)
    if "NoReply" in answer or "disconnected" in answer or "ServiceUnknown" in answer:
        fail(f"{what}: {answer}")
    program.check_answers(what)
    note(f"{what}: {answer[:60]}")
program.check_idle("the calls with too few arguments")
note("passed")
