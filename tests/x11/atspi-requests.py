# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
"""Usage: atspi-requests.py PID WORK-FOLDER (Debian's /usr/bin/python3, with pyatspi)

Sends every method of every interface that each of the program's objects says it has (the
root, Form1, the panels, the button, a given, an open, a typed and a long cell, the error
report's objects, and paths where no object is) through the real accessibility bus, each with
a table of argument shapes: offsets and lengths at and far beyond the ends of the text, wrong
types, too few and too many arguments, long texts. The values are drawn with a fixed seed.
The program must answer each call within a second, keep running and answering, and its peak
memory must not grow by more than a few MiB."""

import os
import random
import sys
import time
import xml.etree.ElementTree as ElementTree

import pyatspi
from gi.repository import Gio, GLib

from atspiprobe import Program, accessibility_bus, fail, note, text_of, wait_for

SEED = 26
# A call that takes longer than this is a fault, however it ends.
CALL_SECONDS = 1.0
# Long texts are drawn fresh each call, so peak memory grows only where the program keeps
# something it was sent, or builds something the size of an offset.
MEMORY_GROWTH_KIB = 6 * 1024
# How many well-typed argument lists of drawn values each method gets.
DRAWN = 3

INT_MAX = 2**31 - 1
INT_MIN = -(2**31)
ROOT = "/org/a11y/atspi/accessible/root"
PREFIX = "/org/a11y/atspi/accessible/"
LONG = ("8 " * 16384)[:32767]  # the longest text a cell takes

# The values of each D-Bus type: the ends of a cell's text, the ends of the type, and between.
INTS = [0, 1, 2, 3, -1, -2, -3, 100, 32767, 32768, 65536, INT_MAX, INT_MAX - 1, INT_MIN,
        INT_MIN + 1, -10**7, 10**7, 2**30]
UINTS = [0, 1, 2, 3, 4, 7, 8, 100, 2**31, 2**32 - 1]
RANGES = [(0, -1000), (0, -10**7), (0, INT_MIN), (5, 2), (1, 0), (0, INT_MAX), (INT_MAX, 1),
          (INT_MIN, INT_MAX), (INT_MAX, INT_MIN), (-5, -1)]
TEXTS = ["", "x", "5", " č", "\U0001F600", "e\u0301", "\u05e9\u05dc", "a" * 4096,
         "8 " * 40000, "\ufffd" * 1000]
NAMES = ["Name", "Description", "Parent", "ChildCount", "CaretOffset", "CharacterCount",
         "Locale", "AccessibleId", "Id", "ToolkitName", "Version", "", "x" * 1000]
INTERFACES = ["org.a11y.atspi.Accessible", "org.a11y.atspi.Text", "org.a11y.atspi.Application",
              "org.a11y.atspi.EditableText", "org.a11y.atspi.Component", "", "x"]

rng = random.Random(SEED)


def value_of(kind):
    """A value of a D-Bus type, drawn from its table."""
    if kind in ("i", "n", "x"):
        return rng.choice(INTS)
    if kind in ("u", "q", "t", "y"):
        return rng.choice(UINTS) % (256 if kind == "y" else 2**32)
    if kind == "b":
        return rng.choice([True, False])
    if kind == "d":
        return rng.choice([0.0, -1.0, 1e300, float("nan")])
    if kind == "s":
        return rng.choice(TEXTS + NAMES + INTERFACES)
    if kind == "o":
        return rng.choice([ROOT, PREFIX + "1", "/"])
    if kind == "v":
        inner = rng.choice(["i", "s", "u", "b"])
        return GLib.Variant(inner, value_of(inner))
    if kind.startswith("a{"):
        return {}
    if kind.startswith("a"):
        return []
    if kind.startswith("("):
        return tuple(value_of(k) for k in split_signature(kind[1:-1]))
    raise ValueError(kind)


def split_signature(signature):
    """The complete types of a signature, one by one."""
    types, i = [], 0
    while i < len(signature):
        start = i
        while signature[i] == "a":
            i += 1
        if signature[i] in "({":
            depth = 0
            while True:
                depth += signature[i] in "({"
                depth -= signature[i] in ")}"
                i += 1
                if depth == 0:
                    break
        else:
            i += 1
        types.append(signature[start:i])
    return types


def shapes(kinds):
    """The argument lists sent to a method whose arguments have the given types: (signature,
    values, what) each."""
    kinds = list(kinds)
    sent = []
    signature = "".join(kinds)
    for _ in range(DRAWN):
        sent.append((signature, [value_of(k) for k in kinds], "drawn"))
    # The ends of the offsets: every int argument at once at the smallest, at -1, at the largest.
    for end in (INT_MIN, -1, INT_MAX):
        if "i" in kinds:
            values = [end if k == "i" else value_of(k) for k in kinds]
            # A text beside the offsets is one that changes something.
            values = ["x" if k == "s" else v for k, v in zip(kinds, values)]
            sent.append((signature, values, f"every int {end}"))
    # The first two ints as a range, or as a position and a length: reversed, negative, far
    # beyond any text.
    ints = [i for i, k in enumerate(kinds) if k == "i"]
    if len(ints) >= 2:
        for first, second in RANGES:
            values = [value_of(k) for k in kinds]
            values[ints[0]], values[ints[1]] = first, second
            sent.append((signature, values, f"the range {first}, {second}"))
    # Wrong types: a text for each number and a number for each text.
    if kinds:
        wrong = ["s" if k in "inxuqtybd" else "i" for k in kinds]
        sent.append(("".join(wrong), [value_of(k) for k in wrong], "wrong types"))
    # Too few and too many.
    if kinds:
        sent.append(("", [], "none"))
        half = kinds[:len(kinds) // 2]
        sent.append(("".join(half), [value_of(k) for k in half], "too few"))
    extra = kinds + ["i", "s", "u"]
    sent.append(("".join(extra), [value_of(k) for k in extra], "too many"))
    # A long text in place of the first argument.
    sent.append(("s" + "".join(kinds[1:]), [LONG] + [value_of(k) for k in kinds[1:]],
                 "a long text first"))
    return sent


class Bus:
    """The program's name on a connection of our own to the accessibility bus."""

    def __init__(self, program):
        self.program = program
        self.connection = accessibility_bus()
        names = self.connection.call_sync(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "ListNames", None, None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        self.owner = next(name for name in names
                          if name.startswith(":") and program._owned(self.connection, name))
        self.calls = 0
        self.slowest = (0.0, "")

    def call(self, path, interface, member, signature, values, what):
        """One call; its reply, or None for an error reply. Fails on no answer, a slow one, or
        an ended program."""
        arguments = GLib.Variant(f"({signature})", tuple(values)) if signature else None
        described = f"{member} of {interface} on {path} with {what} ({signature})"
        start = time.monotonic()
        try:
            reply = self.connection.call_sync(self.owner, path, interface, member, arguments,
                                              None, Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error as error:
            reply = None
            if not self.program_runs():
                fail(f"the program ended after {described}")
            if error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT) or \
                    "NoReply" in error.message or "closed" in error.message:
                fail(f"no answer to {described}: {error.message}")
        seconds = time.monotonic() - start
        self.calls += 1
        if seconds > self.slowest[0]:
            self.slowest = (seconds, described)
        if seconds > CALL_SECONDS:
            fail(f"{described} took {seconds:.2f} s")
        return reply

    def program_runs(self):
        try:
            with open(f"/proc/{self.program.pid}/stat") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
        except OSError:
            return False

    def introspect(self, path):
        reply = self.call(path, "org.freedesktop.DBus.Introspectable", "Introspect", "", [],
                          "nothing")
        return reply.unpack()[0] if reply else ""


def methods_of(xml):
    """Each method of each interface an introspection names, with its argument types."""
    found = []
    if not xml:
        return found
    for interface in ElementTree.fromstring(xml).iter("interface"):
        for method in interface.iter("method"):
            kinds = [arg.get("type") for arg in method.iter("arg")
                     if arg.get("direction", "in") == "in"]
            found.append((interface.get("name"), method.get("name"), tuple(kinds)))
    return found


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def send_all(bus, name, path, methods, role):
    for interface, member, kinds in methods:
        # Pressing a button would load the puzzle again, or end the program from the error
        # report: what a person does, not what this check is about.
        if member == "DoAction" and role == pyatspi.ROLE_PUSH_BUTTON:
            continue
        for signature, values, what in shapes(kinds):
            bus.call(path, interface, member, signature, values, what)
    program.check_answers(f"the calls to {name}")


def objects_below(node):
    """The objects of a window, the window first, with their paths and roles."""
    found = [node]
    for child in node:
        if child is not None:
            found += objects_below(child)
    return found


program = Program(int(sys.argv[1]))
work = sys.argv[2]
bus = Bus(program)
cells = program.cells

program.ask("loading by the button's action", lambda: program.button.queryAction().doAction(0))
if not wait_for(10, lambda: text_of(cells[0]) == " 8"):
    fail(f"after the load, cell 1 holds {text_of(cells[0])!r}, not ' 8'")
# A typed cell (6), an open one (7) and, in cell 9 (open), the longest text a cell takes.
cells[5].queryEditableText().setTextContents(" 5")
cells[8].queryEditableText().setTextContents(LONG)
if len(text_of(cells[8])) != len(LONG) or text_of(cells[5]) != " 5":
    fail(f"cell 9 holds {len(text_of(cells[8]))} characters, cell 6 {text_of(cells[5])!r}")

window = program.app[0]
board = [(o.path, o.name or o.path, o.getRole()) for o in objects_below(window)
         if o.getRole() not in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
board += [(cells[i].path, f"cell {i + 1}", cells[i].getRole()) for i in (0, 5, 6, 8)]
board.insert(0, (ROOT, "the root", pyatspi.ROLE_APPLICATION))
# Qt's bridge takes a call of any of its interfaces to any object, whether the object names
# the interface or not: each object gets every method any object names.
every_method = sorted({method for path, _, _ in board
                       for method in methods_of(bus.introspect(path))})
note(f"{len(every_method)} methods to each of {len(board)} objects: "
     + ", ".join(name for _, name, _ in board))
absent = [(PREFIX + "1", "a path of no object"), (PREFIX + "4294967295", "the largest id"),
          (ROOT + "/x", "a path below the root"), ("/org/a11y/atspi/other", "another path")]

# The first round of every object settles what the program keeps once (its caches, the
# clipboard's text); the peak is measured from its end over the second round.
peak = None
for round_number in (1, 2):
    for path, name, role in board:
        send_all(bus, name, path, every_method, role)
    for path, name in absent:
        send_all(bus, name, path, every_method, None)
    program.check_idle(f"round {round_number} over the board's objects")
    note(f"round {round_number}: {bus.calls} calls, each answered; the slowest "
         f"{bus.slowest[0]:.3f} s: {bus.slowest[1]}")
    if peak is None:
        peak = peak_kib(program.pid)
grown = peak_kib(program.pid) - peak
note(f"peak memory {peak} KiB after the first round, grown by {grown} KiB in the second")
if grown > MEMORY_GROWTH_KIB:
    fail(f"the program's peak memory grew by {grown} KiB over the second round")

# A character beyond ASCII: the cell's text interface answers it at its offset, and so do the
# extents; Qt's bridge answers GetCharacterAtOffset from the character's first UTF-8 byte, as
# a signed number, and nothing the program gives it changes that (č is U+010D, -60 there).
cells[6].queryEditableText().setTextContents(" \u010d")
character = bus.call(cells[6].path, "org.a11y.atspi.Text", "GetCharacterAtOffset", "i", [1],
                     "offset 1 of ' č'").unpack()[0]
at_offset = cells[6].queryText().getTextAtOffset(1, pyatspi.TEXT_BOUNDARY_CHAR)
if at_offset[0] != "\u010d":
    fail(f"the character at offset 1 of ' č' is {at_offset!r}")
if character == 0x10D:
    note("GetCharacterAtOffset answers the code point: this Qt's bridge mends it")
elif character == -60:
    note("GetCharacterAtOffset answers -60 for č: Qt's bridge sends the first UTF-8 byte")
else:
    fail(f"GetCharacterAtOffset answers {character} for č")

# One call of 64 MiB, more than libdbus holds before it stops reading. Sending it takes time
# of its own; the program answers it, and every call after it at once.
big = "x" * (64 * 1024 * 1024)
start = time.monotonic()
try:
    bus.connection.call_sync(bus.owner, cells[6].path, "org.a11y.atspi.Accessible",
                             "GetChildCount", GLib.Variant("(s)", (big,)), None,
                             Gio.DBusCallFlags.NONE, 20000, None)
except GLib.Error as error:
    fail(f"a call of 64 MiB: {error.message}")
del big
note(f"a call of 64 MiB answered in {time.monotonic() - start:.2f} s")
for number in range(3):
    bus.call(ROOT, "org.a11y.atspi.Accessible", "GetChildCount", "", [], "nothing, after 64 MiB")
program.check_answers("the call of 64 MiB")

# The error report: a load without the puzzle file.
windows = {w.path for w in program.app if w is not None}
os.rename(os.path.join(work, "zadani.txt"), os.path.join(work, "zadani.txt.away"))
program.button.queryAction().doAction(0)
report = wait_for(10, lambda: next(
    (w for w in program.app if w is not None and w.path not in windows), None))
if report is None:
    fail("no error report appeared after a load without the puzzle")
note(f"the error report: {report.name!r}")
for node in objects_below(report):
    send_all(bus, node.name or node.path, node.path, every_method, node.getRole())
program.check_idle("the calls to the error report's objects")
note(f"the error report's objects: {bus.calls} calls in all, each answered")
os.rename(os.path.join(work, "zadani.txt.away"), os.path.join(work, "zadani.txt"))
