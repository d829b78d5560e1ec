#!/usr/bin/python3
"""Prints the launcher's window as a screen reader gets it over AT-SPI, one line per object:
depth, role, name and description, tab-separated. Waits (10 s) for the window to appear.

    read-tree.py WINDOW-NAME
"""

import sys
import time

import pyatspi


def find_window(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == name:
                return window
    return None


def walk(node, depth):
    print(f"{depth}\t{node.getRoleName()}\t{node.name}\t{node.description}")
    for child in node:
        if child is not None:
            walk(child, depth + 1)


def main():
    deadline = time.monotonic() + 10
    window = None
    while window is None and time.monotonic() < deadline:
        window = find_window(sys.argv[1])
        if window is None:
            time.sleep(0.2)
    if window is None:
        sys.exit(f"no window named {sys.argv[1]!r} on the accessibility bus")
    walk(window, 0)


main()
