#!/usr/bin/env python3
"""Prints the X pointer's current cursor image as the X server shows it:
"WIDTH HEIGHT XHOT YHOT OPAQUE BLACK", the counts of pixels that are not
transparent and of those that are black. The display comes from $DISPLAY."""
import ctypes
import sys


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def main():
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    xfixes = ctypes.cdll.LoadLibrary("libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        sys.exit("no cursor image")
    cursor = image.contents
    opaque = black = 0
    for i in range(cursor.width * cursor.height):
        argb = cursor.pixels[i] & 0xFFFFFFFF
        if argb >> 24:
            opaque += 1
            black += (argb & 0xFFFFFF) == 0
    print(cursor.width, cursor.height, cursor.xhot, cursor.yhot, opaque, black)
    x11.XFree(image)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
