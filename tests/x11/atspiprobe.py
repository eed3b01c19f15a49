# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
"""What the AT-SPI checks share: the program found on the accessibility bus, its cells and its
button, and whether it still answers and is idle. Debian's /usr/bin/python3, with pyatspi."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

# An answer that takes this long is none: the program no longer answers.
pyatspi.setTimeout(5000, 20000)


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def note(message):
    print(message, flush=True)


def wait_for(seconds, predicate):
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = predicate()
        except Exception:  # noqa: BLE001 - the bus or the program is not there yet
            value = None
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.2)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def accessibility_bus():
    """A connection of our own to the accessibility bus, as any client makes one."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                None).unpack()[0]
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def text_of(cell):
    return cell.queryText().getText(0, -1)


class Program:
    """The program of a process on the accessibility bus; its cells row by row, from 1."""

    def __init__(self, pid):
        self.pid = pid
        self.app = wait_for(20, self._find)
        if self.app is None:
            fail("the program did not appear on the accessibility bus")
        cells = []
        self.button = None
        for node in descendants(self.app):
            role = node.getRole()
            if role == pyatspi.ROLE_PUSH_BUTTON:
                self.button = node
            elif role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                cells.append((extents.y, extents.x, node))
        self.cells = [node for _, _, node in sorted(cells, key=lambda c: (c[0], c[1]))]
        if len(self.cells) != 81 or self.button is None:
            fail(f"found {len(self.cells)} cells and {'a' if self.button else 'no'} button, "
                 "not 81 and one")

    def _find(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def raw_call(self, node, interface, member, arguments):
        """A call to one of the program's objects as sent, whatever it carries; its reply or
        error as text."""
        bus = accessibility_bus()
        try:
            names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "ListNames", None, None,
                                  Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            owner = next(name for name in names if name.startswith(":") and self._owned(bus, name))
            reply = bus.call_sync(owner, node.path, interface, member, arguments, None,
                                  Gio.DBusCallFlags.NONE, 5000, None)
            return str(reply)
        except GLib.Error as error:
            return error.message
        finally:
            bus.close_sync(None)

    def _owned(self, bus, name):
        try:
            return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                 GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE,
                                 5000, None).unpack()[0] == self.pid
        except GLib.Error:
            return False

    def cell(self, number):
        return self.cells[number - 1]

    def window(self, title, *options):
        """The first of the program's X windows titled so (xdotool search options may narrow
        it), or None. By its WM_CLASS, the program's file name, too: a window manager's own
        frame window may bear the same title (mutter 48)."""
        name = os.path.basename(os.readlink(f"/proc/{self.pid}/exe"))
        found = subprocess.run(["xdotool", "search", *options, "--class", f"^{name}$"],
                               capture_output=True, text=True).stdout.split()
        for window in found:
            shown = subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                                   text=True).stdout.rstrip("\n")
            if shown == title:
                return window
        return None

    def cpu_ticks(self):
        with open(f"/proc/{self.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime

    def check_answers(self, what):
        """The program answers a second question at once."""
        try:
            self.app.get_name()
        except Exception as error:  # noqa: BLE001
            fail(f"after {what}, the program does not answer: {error}")

    def check_idle(self, what):
        """It answers and, over a second, keeps no processor busy."""
        self.check_answers(what)
        before = self.cpu_ticks()
        time.sleep(1)
        ticks = self.cpu_ticks() - before
        hertz = os.sysconf("SC_CLK_TCK")
        if ticks > hertz // 2:
            fail(f"after {what}, the program used {ticks} of {hertz} processor ticks in a second")

    def ask(self, what, call):
        """A question that must be answered; the program answers the next one too."""
        try:
            answer = call()
        except Exception as error:  # noqa: BLE001
            fail(f"{what}: no answer: {error}")
        self.check_answers(what)
        return answer
