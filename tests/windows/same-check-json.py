#!/usr/bin/python3
"""launcher-check.exe under Wine prints the same JSON as the Linux launcher-check, for every
fixture catalogue and every hostile disc that a Windows file system can hold.

    same-check-json.py LINUX_CHECK WINE_RUN WINDOWS_CHECK.exe FIXTURES_FOLDER

Each hostile disc is copied to a scratch folder and its `make:` lines carried out (those that
matter to the catalogue: the pictures are not read by the check). Discs that need a named
pipe, a symbolic link or a device are left out: Windows discs hold no such thing. The Windows
program writes text in the system's way, CR LF; line ends are compared as lines.

The discs are checked as the current folder, and one more is given by its name: a copy of
check-disc in a folder named outside ASCII, holding such names too, so that the folder argument
and the names the check walks come through whatever the system's code page.
"""

import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

UNHOLDABLE = {"fifo", "symlink", "device"}
# What each system answers for itself: a title's width in the stand-in of the design's font that
# system has (the Windows console program has no font database at all), and whether a player file
# of the disc is a program or a document (by its mode on Linux, by its extension on Windows).
OWN_TO_EACH_SYSTEM = {"title-too-wide", "player-document"}
PICTURES = {"jpeg", "png", "announce", "truncate"}
# Two-byte, three-byte and CJK characters; the file's name is too long for Joliet.
ODD_FOLDER = "Filmabend f\u00fcr Oma \u2603 \u6620\u753b"
ODD_FILE = "Caf\u00e9 \u2603 " + "\u00e9" * 60 + ".avi"


def expand(text):
    """The tokens of the hostile discs' expected.txt: {CR} {LF} {TAB} {xHH} {N*c}."""
    out = bytearray()
    pos = 0
    for token in re.finditer(r"\{(CR|LF|TAB|x[0-9A-Fa-f]{2}|\d+\*.)\}", text):
        out += text[pos:token.start()].encode("utf-8")
        name = token.group(1)
        if name == "CR":
            out += b"\r"
        elif name == "LF":
            out += b"\n"
        elif name == "TAB":
            out += b"\t"
        elif name.startswith("x"):
            out.append(int(name[1:], 16))
        else:
            count, char = name.split("*")
            out += char.encode("utf-8") * int(count)
        pos = token.end()
    out += text[pos:].encode("utf-8")
    return bytes(out)


def make(disc, directive):
    kind, rest = (directive.split(" ", 1) + [""])[:2]
    path, _, argument = rest.partition(" ")
    target = os.path.join(disc, *path.split("/"))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if kind == "append":
        with open(target, "ab") as f:
            f.write(expand(argument))
    elif kind == "utf16le":
        with open(target, "rb") as f:
            text = f.read().decode("utf-8")
        with open(target, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    elif kind == "random":
        count, seed = (int(word) for word in argument.split())
        with open(target, "wb") as f:
            f.write(random.Random(seed).randbytes(count))
    elif kind == "folder":
        os.makedirs(target, exist_ok=True)
    elif kind == "mode":
        os.chmod(target, int(argument, 8))
    elif kind == "sparse":
        with open(target, "wb") as f:
            f.truncate(int(argument))
    elif kind not in PICTURES:
        raise SystemExit(f"same-check-json: unknown make: kind {kind}")


def discs(fixtures, scratch):
    """(name, current folder, arguments) of every disc to compare."""
    for name in sorted(os.listdir(fixtures)):
        folder = os.path.join(fixtures, name)
        if name != "hostile" and os.path.isdir(folder):
            yield name, folder, []
    hostile = os.path.join(fixtures, "hostile")
    for name in sorted(os.listdir(hostile)):
        row = os.path.join(hostile, name)
        if not os.path.isdir(row):
            continue
        with open(os.path.join(row, "expected.txt"), encoding="utf-8") as f:
            directives = [line[len("make: "):].rstrip("\n") for line in f if line.startswith("make: ")]
        if any(d.split(" ", 1)[0] in UNHOLDABLE for d in directives):
            continue
        disc = os.path.join(scratch, name)
        shutil.copytree(row, disc, ignore=shutil.ignore_patterns("expected.txt"))
        for directive in directives:
            make(disc, directive)
        yield "hostile/" + name, disc, []
    odd = os.path.join(scratch, ODD_FOLDER)
    shutil.copytree(os.path.join(fixtures, "check-disc"), odd)
    os.makedirs(os.path.join(odd, "Movies", "\u00dcber"))
    with open(os.path.join(odd, "Movies", "\u00dcber", ODD_FILE), "wb") as f:
        f.write(b"film")
    yield "by name: " + ODD_FOLDER, scratch, [ODD_FOLDER]


def run(command, folder, arguments):
    result = subprocess.run(command + ["--json"] + arguments, cwd=folder, capture_output=True,
                            timeout=120)
    output = result.stdout.replace(b"\r\n", b"\n")
    try:
        report = json.loads(output)
    except ValueError:
        return result.returncode, output
    report["problems"] = [p for p in report.get("problems", [])
                          if p.get("what") not in OWN_TO_EACH_SYSTEM]
    return result.returncode, json.dumps(report, ensure_ascii=False, indent=2).encode("utf-8") + b"\n"


def main():
    linux, wine_run, windows, fixtures = sys.argv[1:5]
    differing = []
    with tempfile.TemporaryDirectory() as scratch:
        folders = list(discs(fixtures, scratch))
        # Starting a program under Wine takes a second or two, most of it waiting: run several.
        with ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(lambda disc: (run([linux], *disc[1:]),
                                                  run([wine_run, windows], *disc[1:])), folders))
        for (name, _, _), (expected, actual) in zip(folders, results):
            if actual != expected:
                differing.append(name)
                print(f"--- {name}: Linux (exit {expected[0]})\n{expected[1].decode('utf-8', 'replace')}"
                      f"+++ {name}: Windows (exit {actual[0]})\n{actual[1].decode('utf-8', 'replace')}")
    print(f"same-check-json: {len(folders)} discs compared: {', '.join(name for name, _, _ in folders)}")
    print(f"same-check-json: {len(differing)} differ")
    if differing:
        print("differ: " + ", ".join(differing))
        sys.exit(1)


if __name__ == "__main__":
    main()
