#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The sudoku-board developers
#
# Usage: x11-request.py keyboard-resize WINDOW | wait-grab on|off SECONDS
#        | maximize-restore WINDOW both|horz MILLISECONDS | wait-manager SECONDS
#        | keycodes [shift+]KEYCODE...
# What the X11 checks need beyond xdotool and wmctrl, through libX11 on $DISPLAY:
#   keyboard-resize   asks the window manager for a keyboard resize of WINDOW, as a window menu
#                     or a toolkit does (_NET_WM_MOVERESIZE, _NET_WM_MOVERESIZE_SIZE_KEYBOARD)
#   maximize-restore  asks, as a task bar does, to maximise WINDOW (both directions, or
#                     _NET_WM_STATE_MAXIMIZED_HORZ alone) and MILLISECONDS later to restore it
#   wait-grab         waits until another client holds the keyboard or the pointer (on: the
#                     manager's menu or resize has started, and the next keys go there) or
#                     until none does (off: it has ended); fails after SECONDS
#   wait-manager      waits until the window manager maps a window of its own: a probe window is
#                     asked to be mapped every half second until the manager has mapped it, then
#                     destroyed; prints how many requests that took; fails after SECONDS
#   keycodes          presses and releases each key by its keycode through XTest, 50 ms
#                     apart, with Shift held where asked: the server's layout gives the
#                     keysyms, as on a real keyboard (xdotool maps keysyms to spare keycodes)
import ctypes
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x11.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint,
                             ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong,
                             ctypes.c_ulong]
x11.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtest = ctypes.cdll.LoadLibrary("libXtst.so.6")
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("pad", ctypes.c_long * 16)]


IS_VIEWABLE = 2


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY_AND_REDIRECT = (1 << 19) | (1 << 20)
SIZE_KEYBOARD = 9
STATE_REMOVE, STATE_ADD = 0, 1
GRAB_MODE_ASYNC = 1
ALREADY_GRABBED = 1
XK_SHIFT_L = 0xFFE1

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
root = x11.XDefaultRootWindow(display)
command = sys.argv[1] if len(sys.argv) > 1 else ""



def send_to_manager(window, message_type, data):
    event = Event()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, message_type, 0)
    event.xclient.format = 32
    for i, value in enumerate(data):
        event.xclient.data[i] = value
    x11.XSendEvent(display, root, 0, SUBSTRUCTURE_NOTIFY_AND_REDIRECT, ctypes.byref(event))
    x11.XFlush(display)


if command == "keyboard-resize" and len(sys.argv) == 3:
    # The last field: from an ordinary application.
    send_to_manager(int(sys.argv[2], 0), b"_NET_WM_MOVERESIZE", [0, 0, SIZE_KEYBOARD, 0, 1])
elif command == "maximize-restore" and len(sys.argv) == 5 and sys.argv[3] in ("both", "horz"):
    window = int(sys.argv[2], 0)
    horz = x11.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_HORZ", 0)
    vert = x11.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_VERT", 0) if sys.argv[3] == "both" else 0
    # The last field: from a pager or task bar.
    send_to_manager(window, b"_NET_WM_STATE", [STATE_ADD, horz, vert, 2])
    time.sleep(float(sys.argv[4]) / 1000)
    send_to_manager(window, b"_NET_WM_STATE", [STATE_REMOVE, horz, vert, 2])
elif command == "wait-grab" and len(sys.argv) == 4 and sys.argv[2] in ("on", "off"):
    wanted = sys.argv[2] == "on"
    deadline = time.monotonic() + float(sys.argv[3])
    while True:
        keyboard = x11.XGrabKeyboard(display, root, 0, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0)
        pointer = x11.XGrabPointer(display, root, 0, 0, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0, 0, 0)
        x11.XUngrabKeyboard(display, 0)
        x11.XUngrabPointer(display, 0)
        x11.XSync(display, 0)
        if (ALREADY_GRABBED in (keyboard, pointer)) == wanted:
            break
        if time.monotonic() > deadline:
            sys.exit(1)
        time.sleep(0.02)
elif command == "wait-manager" and len(sys.argv) == 3:
    # A manager that has only just taken the screen may not map what is asked of it yet:
    # openbox 3.6.1 on Debian 13 drops a request that comes while it still starts.
    deadline = time.monotonic() + float(sys.argv[2])
    probe = x11.XCreateSimpleWindow(display, root, 0, 0, 16, 16, 0, 0, 0)
    attributes = WindowAttributes()
    requests = 0
    while True:
        x11.XMapWindow(display, probe)
        x11.XSync(display, 0)
        requests += 1
        asked = time.monotonic()
        while time.monotonic() - asked < 0.5:
            x11.XGetWindowAttributes(display, probe, ctypes.byref(attributes))
            if attributes.map_state == IS_VIEWABLE:
                break
            time.sleep(0.02)
        if attributes.map_state == IS_VIEWABLE:
            break
        if time.monotonic() > deadline:
            sys.exit(f"the window manager mapped no window in {sys.argv[2]} s, asked {requests} times")
    x11.XDestroyWindow(display, probe)
    x11.XSync(display, 0)
    print(f"the window manager mapped a window at request {requests}")
elif command == "keycodes" and len(sys.argv) > 2 and all(
        key.removeprefix("shift+").isdigit() for key in sys.argv[2:]):
    shift = x11.XKeysymToKeycode(display, XK_SHIFT_L)
    for key in sys.argv[2:]:
        shifted = key.startswith("shift+")
        keycode = int(key.removeprefix("shift+"))
        presses = [(shift, 1), (keycode, 1), (keycode, 0), (shift, 0)] if shifted \
            else [(keycode, 1), (keycode, 0)]
        for code, down in presses:
            xtest.XTestFakeKeyEvent(display, code, down, 0)
            x11.XFlush(display)
            time.sleep(0.01)
        time.sleep(0.05)
    x11.XSync(display, 0)
else:
    sys.exit("usage: x11-request.py keyboard-resize WINDOW | wait-grab on|off SECONDS"
             " | maximize-restore WINDOW both|horz MILLISECONDS | wait-manager SECONDS"
             " | keycodes [shift+]KEYCODE...")
