#!/usr/bin/python3
"""A desktop panel for the e2e tests: a dock window along the bottom of the screen that reserves
its height (_NET_WM_STRUT_PARTIAL), as a desktop's task bar does. Runs until it is ended.

    panel.py HEIGHT
"""

import sys

from Xlib import X, Xutil, display


def main():
    height = int(sys.argv[1])
    d = display.Display()
    screen = d.screen()
    width, full = screen.width_in_pixels, screen.height_in_pixels
    window = screen.root.create_window(0, full - height, width, height, 0, screen.root_depth,
                                       X.InputOutput, X.CopyFromParent,
                                       background_pixel=screen.white_pixel)
    atom = d.intern_atom
    window.change_property(atom("_NET_WM_WINDOW_TYPE"), atom("ATOM"), 32,
                           [atom("_NET_WM_WINDOW_TYPE_DOCK")])
    # left, right, top, bottom, then the start and end of each along its edge
    window.change_property(atom("_NET_WM_STRUT_PARTIAL"), atom("CARDINAL"), 32,
                           [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1])
    window.change_property(atom("_NET_WM_STRUT"), atom("CARDINAL"), 32, [0, 0, 0, height])
    window.set_wm_name("e2e panel")
    # Where it asked to be: without this the window manager places it as it likes.
    window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.PPosition, x=0, y=full - height)
    window.map()
    d.flush()
    while True:
        d.next_event()


main()
