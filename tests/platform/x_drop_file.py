#!/usr/bin/env python3
"""Drops a file on an X window as a file manager does, by the drag-and-drop
protocol (XDND 5): enter, position, drop, then hands over the file's URI when
the window asks for the selection, and waits for the window to finish.

Usage: x_drop_file.py WINDOW_ID X Y PATH   (X, Y in the root window;
the display comes from $DISPLAY). Status 0 once the window took the drop."""
import ctypes
import os
import sys
import time
import urllib.parse

from x_client import (CLIENT_MESSAGE, PROP_MODE_REPLACE, SELECTION_NOTIFY, SELECTION_REQUEST,
                      Event, open_display)


def main():
    target = int(sys.argv[1])
    x, y = int(sys.argv[2]), int(sys.argv[3])
    uri = ("file://" + urllib.parse.quote(os.path.abspath(sys.argv[4])) + "\r\n").encode()

    x11, display = open_display()

    def atom(name):
        return x11.XInternAtom(display, name.encode(), 0)

    uri_list = atom("text/uri-list")
    source = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    x11.XSetSelectionOwner(display, atom("XdndSelection"), source, 0)

    def send(kind, *data):
        event = Event()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = target
        event.xclient.message_type = atom(kind)
        event.xclient.format = 32
        event.xclient.data[0] = source
        for k, value in enumerate(data, start=1):
            event.xclient.data[k] = value
        x11.XSendEvent(display, target, 0, 0, ctypes.byref(event))
        x11.XFlush(display)

    send("XdndEnter", 5 << 24, uri_list, 0, 0)
    send("XdndPosition", 0, (x << 16) | y, 0, atom("XdndActionCopy"))

    dropped = False
    deadline = time.monotonic() + 10
    event = Event()
    while time.monotonic() < deadline:
        if not x11.XPending(display):
            time.sleep(0.01)
            continue
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type == CLIENT_MESSAGE:
            kind = event.xclient.message_type
            if kind == atom("XdndStatus") and not dropped:
                if not event.xclient.data[1] & 1:
                    sys.exit("the window does not accept the file")
                send("XdndDrop", 0, 0)
                dropped = True
            elif kind == atom("XdndFinished"):
                x11.XCloseDisplay(display)
                return
        elif event.type == SELECTION_REQUEST:
            request = event.xselectionrequest
            reply = Event()
            reply.xselection.type = SELECTION_NOTIFY
            reply.xselection.requestor = request.requestor
            reply.xselection.selection = request.selection
            reply.xselection.target = request.target
            reply.xselection.time = request.time
            reply.xselection.property = request.property
            x11.XChangeProperty(display, request.requestor, request.property, uri_list, 8,
                                PROP_MODE_REPLACE, uri, len(uri))
            x11.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
            x11.XFlush(display)
    sys.exit("the window did not finish the drop")


if __name__ == "__main__":
    main()
