#!/usr/bin/python3
"""Draws the main window's two stored pictures into resources/.

    /usr/bin/python3 scripts/make-artwork.py [output-folder]

background.jpg  625 x 720: a black film strip, perforations down both edges and the
                launcher's name printed up the left edge like film edge lettering.
header.jpg      530 x 53: the launcher's title in large lettering, a small version mark
                at the right.
launcher.ico    the Windows program's icon, 16 to 256 pixels: a silver disc with an
                amber play mark on its label, so the drive shows it when the disc is in.

Each also as NAME.pixels: the same pixels as the JPEG decodes to, stored so that the program
shows them at start-up without decoding a JPEG (see write_pixels); and as NAME@2x.pixels, drawn
at twice the size for screens of twice the density.

Needs Debian's python3-pil and the fonts of fonts-liberation. The output is the same,
byte for byte, on every run: no randomness, no time stamps, FreeType's basic layout
instead of whatever shaping library happens to be installed.

icons/disc-N.png  the desktop's icon of the installed program, N by N pixels for each
                  of DESKTOP_ICON_SIZES: the disc icon of the Windows program.

page/film-left.png, page/film-right.png, page/header.png
                  the disc's web page's artwork, which Save copies into the disc's Menu
                  folder: the background's two film strips (the rest of it is black, which
                  the page is anyway) and the header, as lossless pictures a browser scales.
"""

import io
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

from drawing import vertical_gradient

FONT_DIR = "/usr/share/fonts/truetype/liberation"
BOLD = os.path.join(FONT_DIR, "LiberationSans-Bold.ttf")
SERIF_BOLD_ITALIC = os.path.join(FONT_DIR, "LiberationSerif-BoldItalic.ttf")

# Baseline JPEG with full-resolution colour: with 4:4:4 every 8 x 8 block is coded on
# its own, so a block that is black in the drawing decodes to exactly 0, 0, 0. Chroma
# subsampling would let the white holes bleed a tint into the neighbouring blocks.
JPEG_OPTIONS = dict(quality=90, subsampling=0, progressive=False, optimize=False)

BACKGROUND_SIZE = (625, 720)
HEADER_SIZE = (530, 53)

# The window's cover area, description and buttons stand on x 48..577; everything
# drawn must end before x 40 on the left and start at x 608 or later on the right,
# both 8-pixel block boundaries, so the blocks from x 40 to 607 hold nothing at all.
LEFT_LIMIT = 40
RIGHT_START = 608

HOLE_WIDTH = 12
HOLE_HEIGHT = 10
HOLE_PITCH = 24                      # 720 / 24 = 30 holes, the strip repeats seamlessly
LEFT_HOLE_X = 4
RIGHT_HOLE_X = BACKGROUND_SIZE[0] - 4 - HOLE_WIDTH   # 609: the same 4-pixel edge as the left

HOLE_COLOUR = (238, 236, 230)        # slightly warm white, like light through the film base
HOLE_RIM = (150, 148, 144)
EDGE_PRINT_COLOUR = (150, 116, 58)   # dull amber, the colour of printed film edge lettering
EDGE_PRINT_TEXT = "DVD VIDEO LAUNCHER"

TITLE_TEXT = "Tamble's DVD Video Launcher"
VERSION_TEXT = "v1.0"
TITLE_TOP = (255, 244, 214)          # the title's fill runs from pale cream ...
TITLE_BOTTOM = (206, 150, 52)        # ... down to old gold
TITLE_SHADOW = (70, 46, 12)
VERSION_COLOUR = (150, 150, 150)


def font(path, size):
    return ImageFont.truetype(path, size, layout_engine=ImageFont.Layout.BASIC)


def draw_hole(draw, left, top, scale):
    box = (left, top, left + HOLE_WIDTH * scale - 1, top + HOLE_HEIGHT * scale - 1)
    draw.rounded_rectangle(box, radius=3 * scale, fill=HOLE_RIM)
    inner = (box[0] + scale, box[1] + scale, box[2] - scale, box[3] - scale)
    draw.rounded_rectangle(inner, radius=2 * scale, fill=HOLE_COLOUR)


def draw_perforations(picture, scale):
    draw = ImageDraw.Draw(picture)
    first_top = (HOLE_PITCH - HOLE_HEIGHT) // 2
    for top in range(first_top, BACKGROUND_SIZE[1], HOLE_PITCH):
        draw_hole(draw, LEFT_HOLE_X * scale, top * scale, scale)
        draw_hole(draw, RIGHT_HOLE_X * scale, top * scale, scale)


def spaced_text_mask(text, face, spacing):
    """The text in white on black, letters `spacing` pixels further apart than the font sets them."""
    widths = [face.getlength(letter) for letter in text]
    width = int(sum(widths) + spacing * (len(text) - 1)) + 2
    ascent, descent = face.getmetrics()
    mask = Image.new("L", (width, ascent + descent), 0)
    draw = ImageDraw.Draw(mask)
    x = 0.0
    for letter, advance in zip(text, widths):
        draw.text((round(x), 0), letter, font=face, fill=255)
        x += advance + spacing
    return mask.crop(mask.getbbox())


def draw_edge_print(picture, scale):
    """The launcher's name printed up the strip between the left holes and the centre, twice."""
    face = font(BOLD, 13 * scale)
    mask = spaced_text_mask(EDGE_PRINT_TEXT, face, 3 * scale).transpose(Image.Transpose.ROTATE_90)
    column_left = (LEFT_HOLE_X + HOLE_WIDTH + 5) * scale
    column_width = (LEFT_LIMIT - 3) * scale - column_left
    left = column_left + (column_width - mask.width) // 2
    assert left + mask.width <= (LEFT_LIMIT - 3) * scale, "edge lettering too wide for the strip"
    colour = Image.new("RGB", mask.size, EDGE_PRINT_COLOUR)
    height = BACKGROUND_SIZE[1] * scale
    for centre in (height // 4, 3 * height // 4):
        picture.paste(colour, (left, centre - mask.height // 2), mask)


def scaled(size, scale):
    return (size[0] * scale, size[1] * scale)


# Each picture is drawn for screens of one and of two device pixels a pixel (scale 1 and 2): the
# same drawing with every length doubled, so that a dense screen gets lettering and holes as
# sharp as they are at 100 %, not the 1x picture blown up.
def make_background(scale=1):
    picture = Image.new("RGB", scaled(BACKGROUND_SIZE, scale), (0, 0, 0))
    draw_perforations(picture, scale)
    draw_edge_print(picture, scale)
    return picture


def make_header(scale=1):
    size_here = scaled(HEADER_SIZE, scale)
    picture = Image.new("RGB", size_here, (0, 0, 0))
    width, height = size_here

    version_face = font(BOLD, 12 * scale)
    version_width = round(version_face.getlength(VERSION_TEXT))
    # The window shows 529 of the 530 columns; keep a few pixels of black at the right.
    version_left = width - 6 * scale - version_width

    # The largest title that leaves a gap before the version mark.
    size = 40 * scale
    while True:
        title_face = font(SERIF_BOLD_ITALIC, size)
        left, top, right, bottom = title_face.getbbox(TITLE_TEXT)
        if right - left <= version_left - 18 * scale and bottom - top <= height - 10 * scale:
            break
        size -= 1

    title_mask = Image.new("L", size_here, 0)
    ascent, _ = title_face.getmetrics()
    # The glyphs' box centred vertically.
    origin_x = 4 * scale - left
    origin_y = (height - (bottom - top)) // 2 - top
    ImageDraw.Draw(title_mask).text((origin_x, origin_y), TITLE_TEXT, font=title_face, fill=255)

    shadow = 2 * scale
    shadow_mask = title_mask.crop((0, 0, width - shadow, height - shadow))
    picture.paste(Image.new("RGB", shadow_mask.size, TITLE_SHADOW), (shadow, shadow), shadow_mask)
    fill = vertical_gradient(size_here, TITLE_TOP, TITLE_BOTTOM)
    picture.paste(fill, (0, 0), title_mask)

    baseline = origin_y + ascent
    version_ascent, _ = version_face.getmetrics()
    ImageDraw.Draw(picture).text((version_left, baseline - version_ascent), VERSION_TEXT,
                                 font=version_face, fill=VERSION_COLOUR)
    return picture


ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
ICON_DRAW_SIZE = 1024                # drawn large, then scaled down for each size


def make_icon(size):
    """The disc icon at one size: drawn at ICON_DRAW_SIZE and scaled down smoothly."""
    s = ICON_DRAW_SIZE
    picture = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    centre = s / 2

    def circle(radius, **style):
        draw.ellipse((centre - radius, centre - radius, centre + radius, centre + radius), **style)

    # The disc: a dark rim, then silver rings that darken towards the hub, like a pressed disc.
    circle(s * 0.49, fill=(60, 60, 64, 255))
    rings = 24
    for i in range(rings):
        t = i / (rings - 1)
        shade = round(222 - 62 * t)
        circle(s * (0.475 - 0.26 * t), fill=(shade, shade, shade + 6, 255))
    # The label: black, like the film strip of the window's background.
    circle(s * 0.30, fill=(16, 16, 16, 255))
    # The hub and its hole.
    circle(s * 0.105, fill=(188, 188, 194, 255))
    circle(s * 0.055, fill=(0, 0, 0, 0))
    # The play mark on the label, right of the hub, in the title's old gold.
    left, right = centre + s * 0.13, centre + s * 0.27
    half = (right - left) * 0.62
    draw.polygon([(left, centre - half), (right, centre), (left, centre + half)],
                 fill=TITLE_BOTTOM + (255,))
    return picture.resize((size, size), Image.Resampling.LANCZOS)


def save_icon(path):
    images = [make_icon(size) for size in ICON_SIZES]
    images[-1].save(path, "ICO", sizes=[(s, s) for s in ICON_SIZES], append_images=images[:-1])


# Bands of columns no further apart than this are stored as one: a narrow gap costs less to draw
# than another band.
JOINED_GAP = 16


def column_bands(pixels, width, commonest):
    """The (left, width) of the bands of columns that hold any pixel but the commonest."""
    used = [False] * width
    for i, pixel in enumerate(pixels):
        if pixel != commonest:
            used[i % width] = True
    bands = []
    for x in range(width):
        if not used[x]:
            continue
        if bands and x - (bands[-1][0] + bands[-1][1]) <= JOINED_GAP:
            bands[-1][1] = x - bands[-1][0] + 1
        else:
            bands.append([x, 1])
    return [tuple(band) for band in bands]


def runs(pixels):
    """The pixels as runs. A run starts with a 16-bit little-endian count n: with its top bit set,
    the one pixel that follows stands (n & 0x7fff) times; otherwise n pixels follow."""
    out = bytearray()
    literals = []

    def flush_literals():
        while literals:
            part = literals[:0x7FFF]
            del literals[:0x7FFF]
            out.extend(struct.pack("<H", len(part)) + b"".join(part))

    i = 0
    while i < len(pixels):
        j = i
        while j < len(pixels) and j - i < 0x7FFF and pixels[j] == pixels[i]:
            j += 1
        if j - i >= 3:
            flush_literals()
            out.extend(struct.pack("<H", 0x8000 | (j - i)) + pixels[i])
            i = j
        else:
            literals.append(pixels[i])
            i += 1
    flush_literals()
    return bytes(out)


def write_pixels(picture, path):
    """The picture as the program stores it, ready to show without decoding a JPEG. Most of it is
    its commonest pixel, which the window draws by filling (or not at all, where it is the
    window's own colour); the rest lies in bands of columns, which the program keeps as small
    pictures. All numbers are little-endian: width and height (16 bits each), the commonest pixel,
    the number of bands (16 bits) and each band's first column and width (16 bits each); then each
    band's pixels, row after row, as runs (see runs). A pixel is a 32-bit word 0xffRRGGBB."""
    rgb = picture.convert("RGB")
    width, height = rgb.size
    pixels = [bytes((b, g, r, 255)) for r, g, b in rgb.getdata()]
    commonest = max(sorted(set(pixels)), key=pixels.count)
    bands = column_bands(pixels, width, commonest)
    out = bytearray(struct.pack("<HH", width, height) + commonest + struct.pack("<H", len(bands)))
    for left, band_width in bands:
        out.extend(struct.pack("<HH", left, band_width))
    for left, band_width in bands:
        out.extend(runs([pixels[y * width + x] for y in range(height)
                         for x in range(left, left + band_width)]))
    with open(path, "wb") as file:
        file.write(bytes(out))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    os.makedirs(out, exist_ok=True)
    save_desktop_icons(os.path.join(out, "icons"))
    for name, make in (("background", make_background), ("header", make_header)):
        jpeg = os.path.join(out, name + ".jpg")
        make().save(jpeg, "JPEG", **JPEG_OPTIONS)
        write_pixels(Image.open(jpeg), os.path.join(out, name + ".pixels"))
        # The 2x pixels pass through the same JPEG coding, so they look as the 1x ones do.
        coded = io.BytesIO()
        make(2).save(coded, "JPEG", **JPEG_OPTIONS)
        coded.seek(0)
        write_pixels(Image.open(coded), os.path.join(out, name + "@2x.pixels"))
    save_icon(os.path.join(out, "launcher.ico"))
    save_page_artwork(os.path.join(out, "page"), make_background(), make_header())


def save_page_artwork(folder, background, header):
    os.makedirs(folder, exist_ok=True)
    width, height = BACKGROUND_SIZE
    background.crop((0, 0, LEFT_LIMIT, height)).save(os.path.join(folder, "film-left.png"),
                                                     "PNG", optimize=True)
    background.crop((RIGHT_START, 0, width, height)).save(os.path.join(folder, "film-right.png"),
                                                          "PNG", optimize=True)
    header.save(os.path.join(folder, "header.png"), "PNG", optimize=True)


# The sizes an icon theme looks for first; the desktop scales the nearest one for the rest.
DESKTOP_ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512]


def save_desktop_icons(folder):
    os.makedirs(folder, exist_ok=True)
    for size in DESKTOP_ICON_SIZES:
        make_icon(size).save(os.path.join(folder, f"disc-{size}.png"), "PNG")


if __name__ == "__main__":
    main()
