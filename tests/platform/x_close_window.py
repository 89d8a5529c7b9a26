#!/usr/bin/env python3
"""Asks an X window to close, as a window manager's close button does: sends
it the WM_DELETE_WINDOW message of the WM_PROTOCOLS protocol.

Usage: x_close_window.py WINDOW_ID   (the display comes from $DISPLAY)"""
import ctypes
import sys

from x_client import CLIENT_MESSAGE, Event, open_display


def main():
    window = int(sys.argv[1])
    x11, display = open_display()
    event = Event()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
