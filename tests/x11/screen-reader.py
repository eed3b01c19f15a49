# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
"""Usage: screen-reader.py PID ORCA-PID WORK-FOLDER (Debian's /usr/bin/python3, with pyatspi)
       screen-reader.py --orca-listens: waits until Orca has asked for the accessibility events

A person on the board with Orca running: keys as a person types them (xdotool, 150 ms apart);
after every step the program answers and is idle, and Orca still runs. The cells are read
through AT-SPI only to know where the focus is."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Gio

from atspiprobe import Program, accessibility_bus, fail, note, text_of, wait_for



def registered_events():
    """What the screen reader asked the registry to be told."""
    bus = accessibility_bus()
    try:
        reply = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                              "org.a11y.atspi.Registry", "GetRegisteredEvents", None, None,
                              Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    finally:
        bus.close_sync(None)
    return [event for _, event in reply]


def orca_runs():
    return os.path.exists(f"/proc/{ORCA_PID}") and not open(
        f"/proc/{ORCA_PID}/stat").read().rsplit(")", 1)[1].split()[0] == "Z"


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "150", *names], check=True)


def step(what, *names, settle=0.5):
    if names:
        keys(*names)
    time.sleep(settle)
    program.check_idle(what)
    if not orca_runs():
        fail(f"Orca ended at: {what}")
    note(f"{what}: answered")


def focused_cell():
    for number, cell in enumerate(program.cells, 1):
        if cell.getState().contains(pyatspi.STATE_FOCUSED):
            return number
    return None


def tab_to(kind, wanted):
    """Tab on from the focused cell until one is focused whose text is as wanted."""
    for _ in range(81):
        keys("Tab")
        number = wait_for(5, focused_cell)
        if number is not None and text_of(program.cell(number)) == wanted:
            program.check_answers(f"Tab to {kind} cell {number}")
            return number
    fail(f"no {kind} cell ({wanted!r}) was reached by Tab")


if sys.argv[1] == "--orca-listens":
    if not wait_for(30, lambda: any(e.lower().startswith("object:") for e in registered_events())):
        fail("Orca did not ask for the accessibility events within 30 s")
    sys.exit(0)

PID, ORCA_PID, WORK = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
program = Program(PID)

# The window has the focus, the load button in it.
step("load with Return on the button", "Return", settle=1)
if not wait_for(10, lambda: text_of(program.cell(1)) == " 8"):
    fail(f"after Return on the button, cell 1 holds {text_of(program.cell(1))!r}, not ' 8'")
step("Tab to a given", "Tab")
step("word moves in a given", "ctrl+Right", "ctrl+Left", "ctrl+Right", "ctrl+Left")
step("character moves in a given", "End", "Left", "Left", "Right", "Right")
tab_to("an open", " ")
step("word moves in an open cell", "ctrl+Right", "ctrl+Left", "ctrl+Right")
step("character moves in an open cell", "Home", "Right", "Left")
typed = tab_to("another open", " ")
step("a digit typed over the selection", "5")
if text_of(program.cell(typed)) != "5":
    fail(f"after 5, cell {typed} holds {text_of(program.cell(typed))!r}, not '5'")
step("word moves in a typed cell", "ctrl+Left", "ctrl+Right", "ctrl+Left")
step("character moves in a typed cell", "Right", "Left", "End")
step("say all", "KP_Add", settle=3)
step("flat review: line, word, character", "KP_8", "KP_5", "KP_2", settle=1)
step("flat review: the lines and words around", "KP_7", "KP_9", "KP_4", "KP_6", "KP_1", "KP_3",
     settle=1)
step("flat review off", "Tab")

# The error report: the puzzle file gone, the load button clicked.
os.rename(os.path.join(WORK, "zadani.txt"), os.path.join(WORK, "zadani.away"))
extents = program.button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                str(extents.y + extents.height // 2), "click", "1"], check=True)
report = None
for _ in range(50):
    report = program.window("sudoku-board", "--onlyvisible")
    if report:
        break
    time.sleep(0.2)
if not report:
    fail("no error report appeared when the puzzle file was missing")
step("the error report shown and read", settle=2)
step("flat review of the report", "KP_8", "KP_5", settle=1)
step("the report closed with Return", "Return", settle=1)
os.rename(os.path.join(WORK, "zadani.away"), os.path.join(WORK, "zadani.txt"))
step("load again", "Return", settle=1)
note("passed")
