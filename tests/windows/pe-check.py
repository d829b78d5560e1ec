#!/usr/bin/python3
"""Checks a Windows program file as a disc needs it: it loads only system DLLs, it has the
subsystem it should (a GUI program opens no console window), with --icon it carries the disc
icon in several sizes and version information as resources, and with --run-from-swap Windows
copies it whole before running it from a disc or the network.

    pe-check.py OBJDUMP PROGRAM.exe gui|console [--icon] [--run-from-swap]
"""

import struct
import subprocess
import sys

# DLLs that every Windows 10 and later has; nothing else may be needed to start from a disc.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "d3d11.dll", "d3d9.dll", "dwmapi.dll",
    "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "netapi32.dll", "ole32.dll", "oleaut32.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
    "wtsapi32.dll", "authz.dll", "mpr.dll", "secur32.dll", "crypt32.dll", "bcrypt.dll",
    "ntdll.dll", "winspool.drv", "shcore.dll",
}
SUBSYSTEMS = {"gui": 2, "console": 3}
RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


def fail(message):
    print(f"pe-check: {message}", file=sys.stderr)
    sys.exit(1)


def imports_and_subsystem(objdump, program):
    listing = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True).stdout
    dlls = [line.split("DLL Name:")[1].strip().lower() for line in listing.splitlines() if "DLL Name:" in line]
    subsystem = None
    characteristics = 0
    for line in listing.splitlines():
        if line.startswith("Subsystem"):
            subsystem = int(line.split()[1], 16)
        if line.startswith("Characteristics"):
            characteristics = int(line.split()[1], 16)
    return dlls, subsystem, characteristics


def resources(program):
    """{type id: [(name or id, data size)]} of the program's resource section."""
    data = open(program, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    rva_resources = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]  # data directory 2
    if rva_resources == 0:
        return {}, data
    table = optional + optional_size
    for i in range(sections):
        _, _, virtual, _, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        size = struct.unpack_from("<I", data, table + 40 * i + 16)[0]
        if virtual <= rva_resources < virtual + max(size, 1):
            base = raw + rva_resources - virtual
            delta = virtual - raw
            break
    else:
        fail("resource directory outside every section")

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, base + offset + 12)
        for k in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * k)
            yield name, target

    found = {}
    for type_id, type_target in entries(0):
        for name, name_target in entries(type_target & 0x7FFFFFFF):
            for _, leaf in entries(name_target & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found.setdefault(type_id, []).append((name, size, rva - delta))
    return found, data


def main():
    objdump, program, kind = sys.argv[1:4]
    want_icon = "--icon" in sys.argv[4:]
    dlls, subsystem, characteristics = imports_and_subsystem(objdump, program)
    if "--run-from-swap" in sys.argv[4:] and characteristics & 0x0C00 != 0x0C00:
        fail(f"{program} is not marked to run from swap from removable media and the network "
             f"(characteristics {characteristics:#06x})")
    if not dlls:
        fail(f"{program} imports nothing: not a program objdump understands")
    foreign = [dll for dll in dlls if dll not in SYSTEM_DLLS and not dll.startswith("api-ms-win-")]
    if foreign:
        fail(f"{program} needs DLLs a fresh Windows lacks: {', '.join(foreign)}")
    if subsystem != SUBSYSTEMS[kind]:
        fail(f"{program} has subsystem {subsystem}, expected {SUBSYSTEMS[kind]} ({kind})")
    if want_icon:
        found, data = resources(program)
        groups = found.get(RT_GROUP_ICON, [])
        if len(groups) != 1:
            fail(f"{program} has {len(groups)} icon groups, expected one")
        _, _, offset = groups[0]
        count = struct.unpack_from("<H", data, offset + 4)[0]
        sizes = sorted({data[offset + 6 + 14 * k] or 256 for k in range(count)})
        if len(sizes) < 4 or 16 not in sizes or 32 not in sizes or 256 not in sizes:
            fail(f"{program}'s icon has the sizes {sizes}; 16, 32 and 256 at least are needed")
        if len(found.get(RT_ICON, [])) != count:
            fail(f"{program}'s icon group names {count} pictures, the file holds {len(found.get(RT_ICON, []))}")
        if len(found.get(RT_VERSION, [])) != 1:
            fail(f"{program} has no version information")
        version = data[found[RT_VERSION][0][2]:][:found[RT_VERSION][0][1]]
        if "launcher.exe".encode("utf-16-le") not in version:
            fail(f"{program}'s version information does not name launcher.exe")
    print(f"pe-check: {program}: {kind}, imports {', '.join(sorted(dlls))}")


if __name__ == "__main__":
    main()
