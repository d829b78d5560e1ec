"""Drawing helpers that the artwork and the demo-disc scripts share."""

from PIL import Image


def vertical_gradient(size, top, bottom):
    """A picture of the given size fading from the colour top to the colour bottom."""
    width, height = size
    strip = Image.new("RGB", (1, height))
    for y in range(height):
        t = y / max(1, height - 1)
        strip.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return strip.resize(size, Image.Resampling.NEAREST)
