#pragma once

// Small JPEG files made on the spot with libjpeg's own compressor, so every fixture's content is
// known exactly and no binary file needs to be kept in the repository.

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace jpegfixtures {

enum class Colours { Rgb, Grey, Cmyk, Ycck };

struct Encoding {
    Colours colours = Colours::Rgb;
    bool progressive = false;
    // Progressive files only: spectral-selection scans of one coefficient each, with this many
    // successive-approximation steps (1, 2 or 3) instead of libjpeg's simple script. Sets the
    // number of scans: 1 + 3 * 63 * steps for a colour picture.
    int refinementSteps = 0;
    int quality = 95;
};

using Painter = std::function<QRgb(int x, int y)>;

// The whole picture in one colour.
Painter Flat(QRgb colour);

// Four quadrants in the colours below: a picture that shows a flip, a swap of the axes, a wrong
// channel order or a lost ink channel. The darker colours need black ink in CMYK.
constexpr QRgb TopLeft = 0xffc81e1e;      // red
constexpr QRgb TopRight = 0xff1ea01e;     // green
constexpr QRgb BottomLeft = 0xff1e1ec8;   // blue
constexpr QRgb BottomRight = 0xfff0f0f0;  // near white
Painter Quadrants(int width, int height);

// The grey a greyscale JPEG keeps of an RGB colour (the JFIF luma weights).
QRgb Luma(QRgb colour);

QByteArray Encode(QSize size, const Painter& paint, const Encoding& encoding = {});

// Rewrites the width and height in the frame header, leaving the coded data as it is.
QByteArray WithAnnouncedSize(QByteArray jpeg, QSize size);

bool WriteFile(const QString& path, const QByteArray& bytes);

// An opaque pixel within tolerance of the expected colour in each channel. JPEG's quantisation
// moves flat colours by a few steps; a wrong channel order or a lost ink moves them by far more.
::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance = 8);

}  // namespace jpegfixtures
