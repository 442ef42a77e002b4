#!/usr/bin/env python3
"""Watches the game's window from the moment the game was started and prints when it first showed
a picture (any bright pixel where the loading screen's lines lie) and when the scene first played
(the shipped scene's sky in its patch), as seconds after the start: "picture scene".

Screenshots through ImageMagick take about 0.4 s each, as long as the figures being measured; this
reads the two small patches straight from the X server through Xlib, a few milliseconds a look.

usage: first_frames.py <start time, seconds since the epoch> [timeout seconds, default 60]
"""
import ctypes
import ctypes.util
import sys
import time

TITLE = b"Orlimbar"
# Patches of the 1024 x 576 window: where the loading screen's lines lie, and the sky of the
# opening view where nothing else lies (the end-to-end scripts read the same ones).
LOADING = (430, 270, 164, 40)
SKY = (412, 60, 200, 40)
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)


def find_window(display, window):
    """The window titled as the game's, searched depth first (SDL's window sits below the frame)."""
    name = ctypes.c_char_p()
    if x11.XFetchName(display, window, ctypes.byref(name)) and name.value:
        found = name.value == TITLE
        x11.XFree(name)
        if found:
            return window
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    if not x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return 0
    try:
        for i in range(count.value):
            hit = find_window(display, children[i])
            if hit:
                return hit
    finally:
        if children:
            x11.XFree(children)
    return 0


def patch(display, window, box):
    """The patch's pixels as (r, g, b) triples, or None while the window cannot be read."""
    x, y, w, h = box
    image = x11.XGetImage(display, window, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    img = image.contents
    pixels = []
    if img.bits_per_pixel == 32:
        for row in range(h):
            line = ctypes.string_at(ctypes.addressof(img.data.contents) + row * img.bytes_per_line, 4 * w)
            pixels.extend((line[i + 2], line[i + 1], line[i]) for i in range(0, 4 * w, 4))
    x11.XFree(img.data)
    x11.XFree(image)
    return pixels or None


def main():
    started = float(sys.argv[1])
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    display = x11.XOpenDisplay(None)
    if not display:
        print("first_frames: no X display", file=sys.stderr)
        return 1
    # A window that goes away between finding it and reading it is not an error here.
    x11.XSetErrorHandler(ctypes.cast(ERROR_HANDLER, ctypes.c_void_p))
    root = x11.XDefaultRootWindow(display)
    picture = scene = None
    while time.time() < started + timeout and scene is None:
        window = find_window(display, root)
        if window:
            text = patch(display, window, LOADING)
            sky = patch(display, window, SKY)
            now = time.time() - started
            if picture is None and text and max(max(p) for p in text) > 128:
                picture = now
            if sky:
                r = sum(p[0] for p in sky) / len(sky)
                b = sum(p[2] for p in sky) / len(sky)
                if 95 <= r <= 120 and b >= 205:
                    scene = now
                    picture = picture if picture is not None else now
        time.sleep(0.002)
    if scene is None:
        print("first_frames: the scene never showed", file=sys.stderr)
        return 1
    print(f"{picture:.3f} {scene:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
