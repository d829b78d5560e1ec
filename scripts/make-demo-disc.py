#!/usr/bin/python3
"""Writes the demo disc: a complete small disc folder to try the launcher on.

    /usr/bin/python3 scripts/make-demo-disc.py [disc-folder]

The folder (examples/demo-disc by default) gets what a Windows authoring tool would burn:
pelmo.ini with CR LF line ends and Windows-1252 text, autorun.inf, and the folders Images,
Movies and Codecs, capitalised as "Init" makes them while the catalogue's paths say images\\,
movies\\ and codecs\\. Five movies whose covers differ in shape, size and coding (portrait,
a large 1600 x 2400 one, a square one whose file name is in capitals, a progressive landscape
one, and one that is missing), two codec installers that are harmless shell scripts, and tiny
Motion-JPEG AVI clips as the videos.

Needs Debian's python3-pil and fonts-liberation. Every run writes the same bytes.
"""

import os
import shutil
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

from drawing import vertical_gradient

FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"

CRLF = "\r\n"
AUTORUN = "[AUTORUN]\r\nopen=launcher.exe\r\nicon=launcher.exe\r\n"

COMMAND = "xdg-open"
PARAMS = "%s"


class Movie:
    def __init__(self, title, description, picture, cover_file, cover_size, top, bottom, shape,
                 video, progressive=False):
        self.title = title
        self.description = description   # lines separated by "\n", as the author typed them
        self.picture = picture           # the name the catalogue holds, inside images\
        self.cover_file = cover_file     # the name on the disc, None when the cover is missing
        self.cover_size = cover_size
        self.top = top                   # the poster's gradient runs from top to bottom
        self.bottom = bottom
        self.shape = shape
        self.video = video
        self.progressive = progressive


MOVIES = [
    Movie("Summer at the Lake",
          "Two weeks by the water in July.\nSwimming, the old rowing boat\nand a thunderstorm on the last night.",
          "cover1.jpg", "cover1.jpg", (360, 512), (96, 180, 236), (14, 40, 112), "sun",
          "lake.avi"),
    Movie("Grandma's 80th Birthday",
          "The whole family in the garden.\nSpeeches, the big cake\nand the dance after dinner.",
          "cover2.jpg", "cover2.jpg", (1600, 2400), (236, 120, 160), (84, 20, 96), "heart",
          "birthday.avi"),
    Movie("Mountain Hike",
          "Up to the hut in one day,\ndown again in the fog.",
          "cover3.jpg", "COVER3.JPG", (600, 600), (140, 214, 120), (18, 72, 34), "mountain",
          "hike.avi"),
    Movie("New Year's Eve",
          "Fireworks over the harbour.\nAfterwards: dinner at Caf\u00e9 Rosa\nuntil two in the morning.",
          "cover4.jpg", "cover4.jpg", (800, 450), (250, 200, 60), (150, 30, 10), "star",
          "newyear.avi", progressive=True),
    Movie("School Play",
          "Class 4b plays \"The Snow Queen\".\nThe cover picture is still missing\non this disc.",
          "cover5.jpg", None, None, None, None, None,
          "schoolplay.avi"),
]

# (button caption, installer file inside Codecs)
CODECS = [
    ("Demo Codec Pack", "setup-democodec.sh"),
    ("Subtitle Fonts", "install-fonts.sh"),
]

CODEC_SCRIPTS = {
    "setup-democodec.sh":
        "#!/bin/sh\n"
        "# A stand-in codec installer: installs nothing.\n"
        "echo \"Demo Codec Pack: nothing to install, this is a demo disc.\"\n",
    "install-fonts.sh":
        "#!/bin/sh\n"
        "# A stand-in installer that shows a note when it can, and prints it otherwise.\n"
        "text=\"Subtitle Fonts: nothing to install, this is a demo disc.\"\n"
        "if [ -n \"$DISPLAY\" ] && command -v xmessage >/dev/null 2>&1; then\n"
        "    exec xmessage -center -timeout 10 \"$text\"\n"
        "fi\n"
        "echo \"$text\"\n",
}


def font(size):
    return ImageFont.truetype(FONT, size, layout_engine=ImageFont.Layout.BASIC)


# ---------------------------------------------------------------- covers

def star_points(cx, cy, outer, inner, tips=5):
    import math
    points = []
    for k in range(2 * tips):
        radius = outer if k % 2 == 0 else inner
        angle = math.pi * k / tips - math.pi / 2
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def draw_shape(draw, shape, cx, cy, r, colour):
    if shape == "sun":
        draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour)
    elif shape == "heart":
        lobe = r * 0.55
        draw.ellipse((cx - 2 * lobe, cy - lobe * 1.6, cx, cy + lobe * 0.4), fill=colour)
        draw.ellipse((cx, cy - lobe * 1.6, cx + 2 * lobe, cy + lobe * 0.4), fill=colour)
        draw.polygon([(cx - 1.93 * lobe, cy - 0.6 * lobe), (cx, cy - 0.6 * lobe),
                      (cx + 1.93 * lobe, cy - 0.6 * lobe), (cx, cy + r * 1.05)], fill=colour)
    elif shape == "mountain":
        draw.polygon([(cx - 1.3 * r, cy + 0.8 * r), (cx - 0.2 * r, cy - r), (cx + 0.3 * r, cy - 0.2 * r),
                      (cx + 0.6 * r, cy - 0.6 * r), (cx + 1.3 * r, cy + 0.8 * r)], fill=colour)
    elif shape == "star":
        draw.polygon(star_points(cx, cy, r, r * 0.45), fill=colour)
    else:
        raise ValueError(shape)


def centred_text(draw, centre_x, top, text, face, fill):
    left, _, right, _ = face.getbbox(text)
    draw.text((round(centre_x - (right - left) / 2 - left), round(top)), text, font=face, fill=fill)


def make_cover(movie, number):
    width, height = movie.cover_size
    poster = vertical_gradient(movie.cover_size, movie.top, movie.bottom)
    draw = ImageDraw.Draw(poster)
    unit = min(width, height)

    # A pale shape behind a big dark number, the title on a band at the bottom.
    pale = tuple(round(c + (255 - c) * 0.55) for c in movie.top)
    cx, cy = width / 2, height * 0.42
    draw_shape(draw, movie.shape, cx, cy, unit * 0.32, pale)
    number_face = font(round(unit * 0.42))
    _, top, _, bottom = number_face.getbbox(str(number))
    centred_text(draw, cx, cy - (top + bottom) / 2, str(number), number_face, movie.bottom)

    band_top = height * 0.80
    draw.rectangle((0, band_top, width, height), fill=(12, 12, 12))
    title_size = round(unit * 0.09)
    while font(title_size).getlength(movie.title) > width * 0.9:
        title_size -= 1
    title_face = font(title_size)
    _, top, _, bottom = title_face.getbbox(movie.title)
    centred_text(draw, cx, (band_top + height) / 2 - (top + bottom) / 2, movie.title, title_face,
                 (240, 240, 240))

    border = max(2, unit // 60)
    draw.rectangle((0, 0, width - 1, height - 1), outline=(250, 250, 250), width=border)
    return poster


def save_cover(poster, path, progressive):
    poster.save(path, "JPEG", quality=85, progressive=progressive, optimize=False, subsampling=2)


# ---------------------------------------------------------------- videos

def jpeg_frame(movie, index, size):
    frame = vertical_gradient(size, movie.top or (60, 60, 60), movie.bottom or (10, 10, 10))
    draw = ImageDraw.Draw(frame)
    width, height = size
    # A dot that travels across the picture, so the clip visibly plays.
    x = 6 + (width - 20) * index // 7
    draw.ellipse((x, height // 2 - 5, x + 10, height // 2 + 5), fill=(255, 255, 255))
    from io import BytesIO
    data = BytesIO()
    frame.save(data, "JPEG", quality=60, optimize=False)
    return data.getvalue()


def chunk(fourcc, data):
    padding = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + padding


def riff_list(kind, fourcc, body):
    return chunk(kind, fourcc + body)


def motion_jpeg_avi(frames, size, fps):
    """A minimal AVI 1.0 file with one Motion-JPEG video stream and an index."""
    width, height = size
    biggest = max(len(frame) for frame in frames)
    avih = struct.pack("<14I", 1000000 // fps, biggest * fps, 0, 0x10, len(frames), 0, 1, biggest,
                       width, height, 0, 0, 0, 0)
    strh = (b"vids" + b"MJPG" + struct.pack("<IHHIIIIIIiI", 0, 0, 0, 0, 1, fps, 0, len(frames), biggest, -1, 0)
            + struct.pack("<4h", 0, 0, width, height))
    strf = struct.pack("<IiiHH4sIiiII", 40, width, height, 1, 24, b"MJPG", width * height * 3, 0, 0, 0, 0)
    header = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih)
                       + riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))

    movi_body = b""
    index = b""
    for frame in frames:
        offset = 4 + len(movi_body)          # from the "movi" fourcc to the chunk
        index += b"00dc" + struct.pack("<III", 0x10, offset, len(frame))
        movi_body += chunk(b"00dc", frame)
    movi = riff_list(b"LIST", b"movi", movi_body)
    return riff_list(b"RIFF", b"AVI ", header + movi + chunk(b"idx1", index))


def make_video(movie):
    size = (64, 48)
    frames = [jpeg_frame(movie, i, size) for i in range(8)]
    return motion_jpeg_avi(frames, size, fps=4)


# ---------------------------------------------------------------- catalogue

def escape_description(text):
    return text.replace("\r", "").replace("\n", "\\n")


def catalogue_text():
    lines = ["[Global]",
             f"Entries={len(MOVIES)}",
             f"Command={COMMAND}",
             f"Params={PARAMS}",
             f"Codecs={len(CODECS)}"]
    for j, (name, executable) in enumerate(CODECS):
        lines += [f"Codec{j}={name}", f"CodecExe{j}={executable}"]
    for i, movie in enumerate(MOVIES, start=1):
        lines += ["",
                  f"[Section{i}]",
                  f"Title={movie.title}",
                  f"JPG={movie.picture}",
                  f"Video={movie.video}",
                  f"Description={escape_description(movie.description)}"]
    return CRLF.join(lines) + CRLF


# ---------------------------------------------------------------- the disc

def write_bytes(path, data, mode=0o644):
    with open(path, "wb") as file:
        file.write(data)
    os.chmod(path, mode)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    disc = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "examples", "demo-disc")
    os.makedirs(disc, exist_ok=True)

    # Start the three folders afresh, so a renamed or dropped file does not linger.
    folders = {name: os.path.join(disc, name) for name in ("Images", "Movies", "Codecs")}
    for path in folders.values():
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)

    write_bytes(os.path.join(disc, "pelmo.ini"), catalogue_text().encode("cp1252"))
    write_bytes(os.path.join(disc, "autorun.inf"), AUTORUN.encode("ascii"))

    for number, movie in enumerate(MOVIES, start=1):
        if movie.cover_file:
            save_cover(make_cover(movie, number), os.path.join(folders["Images"], movie.cover_file),
                       movie.progressive)
        write_bytes(os.path.join(folders["Movies"], movie.video), make_video(movie))

    for _, executable in CODECS:
        write_bytes(os.path.join(folders["Codecs"], executable), CODEC_SCRIPTS[executable].encode("ascii"),
                    0o755)


if __name__ == "__main__":
    main()
