#!/usr/bin/python3
"""Writes the fuzz harnesses' seed corpus into tests/fuzz/corpus/<harness>/.

    /usr/bin/python3 tests/fuzz/make-corpus.py

Seeds are small on purpose: a fuzzer mutates them, it does not need realistic sizes. The pictures
are drawn here (Debian's python3-pil) and the catalogues are written here, except the demo disc's
and the test fixtures' catalogues, which are copied. The output is the same on every run.
"""

import io
import os
import shutil
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CORPUS = os.path.join(HERE, "corpus")


def write(harness, name, data):
    folder = os.path.join(CORPUS, harness)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


# --- catalogues -----------------------------------------------------------------------------

SMALL = (
    "[Global]\r\nEntries=2\r\nCommand=xdg-open\r\nParams=%s\r\nCodecs=1\r\n"
    "Codec0=Demo Codec\r\nCodecExe0=setup.sh\r\n\r\n"
    "[Section1]\r\nTitle=Lake\r\nJPG=cover1.jpg\r\nVideo=lake.avi\r\n"
    "Description=Two weeks.\\nSwimming\\\\boat\r\n\r\n"
    "[SECTION2]\r\ntitle = \"  quoted  \"\r\nJPG='cover2.jpg'\r\n; a comment\r\nVideo=b.avi\r\n"
)

HAND_WRITTEN = [
    ("small.ini", SMALL),
    ("lf.ini", SMALL.replace("\r\n", "\n")),
    ("cr-only.ini", SMALL.replace("\r\n", "\r")),
    ("no-last-line-end.ini", "[Global]\r\nEntries=1\r\n[Section1]\r\nTitle=x"),
    ("entries-11.ini", "[Global]\r\nEntries=11\r\nCodecs=9\r\n"),
    ("entries-negative.ini", "[global]\nentries=-3abc\ncodecs=-3\n"),
    ("entries-huge.ini", "[Global]\r\nEntries=2147483648\r\n"),
    ("nul-bytes.ini", "[Global]\r\nEntries=1\x00junk\r\n[Section1]\r\nTi\x00tle=a\r\nTitle=b\x00c\r\n"),
    ("duplicates.ini", "[Global]\nEntries=1\n[Section1]\nTitle=first\nTitle=second\n[Section1]\nTitle=third\n"),
    ("comments-at-end.ini", "[Global]\r\nEntries=0\r\n\r\n; belongs to the next section\r\n[Section1]\r\n"),
    ("cp1252.ini", "[Global]\r\nEntries=1\r\n[Section1]\r\nTitle=Caf\xe9 Rosa\r\nDescription=a\\nb\xe9\r\n"),
    ("empty.ini", ""),
    ("long-value.ini", "[Global]\r\nEntries=1\r\n[Section1]\r\nTitle=" + "t" * 9000 + "\r\n"),
]


def catalogues():
    for name, text in HAND_WRITTEN:
        write("catalogue_load", name, text)
    copies = {
        "demo-disc.ini": os.path.join(ROOT, "examples", "demo-disc", "pelmo.ini"),
        "check-disc.ini": os.path.join(ROOT, "tests", "fixtures", "check-disc", "pelmo.ini"),
        "check-negative.ini": os.path.join(ROOT, "tests", "fixtures", "check-negative", "pelmo.ini"),
    }
    for name, source in copies.items():
        shutil.copyfile(source, os.path.join(CORPUS, "catalogue_load", name))
    utf16 = b"\xff\xfe" + SMALL.replace("Lake", "L\u00e4ke \u266b").encode("utf-16-le")
    write("catalogue_load", "utf16.ini", utf16)
    write("catalogue_load", "utf8-mark.ini", b"\xef\xbb\xbf" + SMALL.encode("latin-1"))


# --- the writer's input: the old file, then the edits ------------------------------------------
#
# The harness reads the old file as a FuzzedDataProvider random-length string (a backslash is
# doubled; a backslash and one other byte end it). Numbers come from the end of the input, one
# byte each, the first number being the last byte; value strings come from the front.

TITLE, PICTURE, VIDEO, DESCRIPTION, COMMAND, PARAMS, APPEND, REMOVE = range(8)


class Provider:
    def __init__(self):
        self.front = bytearray()
        self.back = []  # in the order the harness takes them

    def string(self, data):
        self.front += data.replace(b"\\", b"\\\\") + b"\\\x01"

    def number(self, value):
        self.back.append(value)

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


def save_seed(old, entries, edits):
    """edits: (kind, entry index, value) in order; entries: how many movies the old file loads as."""
    p = Provider()
    p.string(old)
    p.number(len(edits))
    for kind, index, value in edits:
        p.number(kind)
        if kind == APPEND:
            entries = min(entries + 1, 10)
        elif kind == REMOVE:
            entries = max(entries - 1, 0)
        else:
            p.string(value)
            if kind < COMMAND and entries > 1:
                p.number(index)
    return p.bytes()


def writer_seeds():
    demo = open(os.path.join(ROOT, "examples", "demo-disc", "pelmo.ini"), "rb").read()
    small = SMALL.encode("latin-1")
    seeds = {
        "demo-retitle.bin": save_seed(demo, 5, [(TITLE, 1, b"Grandma at 80"),
                                                (DESCRIPTION, 4, b"line one\r\nline two\\ back")]),
        "demo-append.bin": save_seed(demo, 5, [(APPEND, 0, b""), (TITLE, 5, b"New one"),
                                               (PICTURE, 5, b"cover6.jpg"), (VIDEO, 5, b"six.avi")]),
        "small-quotes.bin": save_seed(small, 2, [(TITLE, 0, b"  blanks  "), (PARAMS, 0, b"\"%s\""),
                                                 (COMMAND, 0, b"'vlc'")]),
        "small-remove.bin": save_seed(small, 2, [(REMOVE, 0, b""), (REMOVE, 0, b""),
                                                 (COMMAND, 0, b"mpv")]),
        "refused.bin": save_seed(small, 2, [(TITLE, 1, b"two\nlines")]),
        "empty-file.bin": save_seed(b"", 0, [(APPEND, 0, b""), (DESCRIPTION, 0, b"a\r\nb")]),
        "cr-only.bin": save_seed(small.replace(b"\r\n", b"\r"), 2, [(APPEND, 0, b""), (VIDEO, 2, b"c.avi")]),
        "no-last-line-end.bin": save_seed(b"[Global]\r\nEntries=0", 0, [(COMMAND, 0, b"x")]),
        "utf16.bin": save_seed(b"\xff\xfe" + SMALL.encode("utf-16-le"), 2,
                               [(TITLE, 0, b"Caf\xe9"), (TITLE, 1, "\u00e4".encode())]),
        # Values at the length limit: as bytes, as escaped text, as UTF-16 text.
        "long-values.bin": save_seed(small, 2, [(TITLE, 0, b"x" * 8191), (DESCRIPTION, 1, b"\\" * 4095)]),
        "utf16-long.bin": save_seed(b"\xff\xfe" + SMALL.encode("utf-16-le"), 2, [(TITLE, 0, b"\xe9" * 4095)]),
    }
    for name, data in seeds.items():
        write("catalogue_save", name, data)


# --- descriptions and templates -------------------------------------------------------------

def texts():
    descriptions = {
        "lines.txt": "Two weeks by the water.\r\nSwimming\r\n\r\nand a storm",
        "stored.txt": "Two weeks by the water.\\nSwimming\\n\\nand a storm",
        "backslashes.txt": "\\\\\\\\\\",
        "path.txt": "C:\\movies\\new\\n\\\\server\\share",
        "mixed-breaks.txt": "a\rb\nc\r\n\n\rd",
    }
    for name, text in descriptions.items():
        write("description", name, text)

    long_utf8 = ("\u00e9" * 600).encode("utf-8")
    templates = {
        "plain.txt": b"%s",
        "quoted.txt": b"\"%s\" --fullscreen\x00/media/disc/movies/lake.avi",
        "hostile.txt": b"%n%n%n%s%s",
        "percents.txt": b"%%s %s %% %\x00movie with %s and %% inside.avi",
        "conversions.txt": b"%d %p %x %*s %1$s %ls %",
        "long-utf8.txt": b"-title " + long_utf8 + b" %s\x00" + long_utf8,
        "no-path.txt": b"--play-and-exit\x00",
    }
    for name, data in templates.items():
        write("params", name, data)


# --- pictures --------------------------------------------------------------------------------

def drawing(size, mode="RGB"):
    picture = Image.new("RGB", size, (30, 30, 200))
    draw = ImageDraw.Draw(picture)
    w, h = size
    draw.rectangle([0, 0, w // 2, h // 2], fill=(200, 30, 30))
    draw.rectangle([w // 2, h // 2, w, h], fill=(240, 240, 240))
    return picture.convert(mode)


def jpeg(picture, **options):
    out = io.BytesIO()
    picture.save(out, "JPEG", **options)
    return out.getvalue()


def pictures():
    seeds = {
        "baseline-8x8.jpg": jpeg(drawing((8, 8)), quality=75),
        "subsampled-17x9.jpg": jpeg(drawing((17, 9)), quality=60, subsampling=2),
        "grey-16x16.jpg": jpeg(drawing((16, 16), "L"), quality=50),
        "progressive-24x16.jpg": jpeg(drawing((24, 16)), quality=70, progressive=True),
        "cmyk-8x8.jpg": jpeg(drawing((8, 8), "CMYK"), quality=70),
        "one-pixel.jpg": jpeg(drawing((1, 1)), quality=90),
        "wide-64x4.jpg": jpeg(drawing((64, 4)), quality=40, subsampling=1),
    }
    seeds["truncated.jpg"] = seeds["baseline-8x8.jpg"][:-40]
    for name, data in seeds.items():
        write("jpeg_load", name, data)


def main():
    catalogues()
    writer_seeds()
    texts()
    pictures()
    return 0


if __name__ == "__main__":
    sys.exit(main())
