#!/usr/bin/python3
"""Marks a Windows program to run from swap when it is started from removable media or the
network (IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP | IMAGE_FILE_NET_RUN_FROM_SWAP): Windows then
copies the whole file in one read before running it, and a disc taken out while it runs cannot
crash it. GNU ld has no switch for these flags; the COFF header's Characteristics field is set
after linking. Windows checks no checksum of a program.

    run-from-swap.py PROGRAM.exe
"""

import struct
import sys

RUN_FROM_SWAP = 0x0400 | 0x0800


def main():
    path = sys.argv[1]
    with open(path, "r+b") as program:
        head = program.read(0x40)
        if head[:2] != b"MZ":
            sys.exit(f"run-from-swap: {path} is not a Windows program")
        pe = struct.unpack_from("<I", head, 0x3C)[0]
        program.seek(pe)
        header = program.read(24)
        if header[:4] != b"PE\0\0":
            sys.exit(f"run-from-swap: {path} has no PE header")
        characteristics = struct.unpack_from("<H", header, 22)[0] | RUN_FROM_SWAP
        program.seek(pe + 22)
        program.write(struct.pack("<H", characteristics))


if __name__ == "__main__":
    main()
