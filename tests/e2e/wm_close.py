#!/usr/bin/python3
"""Asks a window to close as a window manager's close button does: the
WM_DELETE_WINDOW message of the window manager protocol, sent to the window's
program. usage: wm_close.py <window id>"""
import sys

from Xlib import X, display
from Xlib.protocol import event


def main():
    shown = display.Display()
    window = shown.create_resource_object("window", int(sys.argv[1], 0))
    protocols = shown.intern_atom("WM_PROTOCOLS")
    delete = shown.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    shown.sync()


if __name__ == "__main__":
    main()
