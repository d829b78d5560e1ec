/*
 * Builds JPEG test pictures in memory with libjpeg and checks the pixels that come back from
 * decoding them. Encode asks a painter function for the colour of each pixel, row by row, and
 * packs it as RGB or as inverted inks according to the layout chosen for the requested colours.
 * Progressive files take their scans from libjpeg's simple script or from a much longer one built
 * here. Finished bytes can have their announced size rewritten and can then be written to a file
 * for a test to load.
 */
#include "tests/unit/jpeg/JpegFixtures.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ios>
#include <vector>

#include <jpeglib.h>

namespace jpegfixtures {

namespace {

// The samples handed to libjpeg (input, with components per pixel) and the colour space kept in
// the file (stored) differ when libjpeg has to convert, as from RGB to grey.
struct Layout {
    J_COLOR_SPACE input;
    int components;
    J_COLOR_SPACE stored;
};

Layout LayoutOf(Colours colours)
{
    switch (colours) {
        case Colours::Grey:
            return {JCS_RGB, 3, JCS_GRAYSCALE};
        case Colours::Cmyk:
            return {JCS_CMYK, 4, JCS_CMYK};
        case Colours::Ycck:
            return {JCS_CMYK, 4, JCS_YCCK};
        case Colours::Rgb:
            break;
    }
    return {JCS_RGB, 3, JCS_YCbCr};
}

// Inks as Photoshop stores them: inverted, with the Adobe marker (libjpeg writes the marker for
// CMYK and YCCK files; the inversion is the writer's business).
void PutInvertedInks(QRgb colour, JSAMPLE* out)
{
    const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    const int k = 255 - std::max({r, g, b});
    const int left = 255 - k;
    // For pure black left is 0, so the inks are 0 and nothing is divided by it. TopLeft (200, 30,
    // 30) gives k = 55 and left = 200, so the inks are 0, 216, 216 and the bytes written are 255,
    // 39, 39, 200.
    const auto ink = [&](int channel) { return left == 0 ? 0 : (left - channel) * 255 / left; };
    out[0] = JSAMPLE(255 - ink(r));
    out[1] = JSAMPLE(255 - ink(g));
    out[2] = JSAMPLE(255 - ink(b));
    out[3] = JSAMPLE(255 - k);
}

std::vector<jpeg_scan_info> RefinedScript(int components, int steps)
{
    std::vector<jpeg_scan_info> scans;
    // Zeroed fields make this the DC scan at full precision; it comes first and holds all
    // components together.
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c) {
        dc.component_index[c] = c;
    }
    scans.push_back(dc);
    for (int c = 0; c < components; ++c) {
        for (int k = 1; k <= 63; ++k) {
            // The first pass sends the coefficient without its lowest bits and each later pass
            // adds one bit. With steps = 3 the (Ah, Al) pairs are (0, 2), (2, 1) and (1, 0).
            for (int al = steps - 1; al >= 0; --al) {
                jpeg_scan_info ac{};
                // A progressive AC scan may hold only one component, hence the outer loop over c.
                ac.comps_in_scan = 1;
                ac.component_index[0] = c;
                ac.Ss = ac.Se = k;
                ac.Ah = al == steps - 1 ? 0 : al + 1;
                ac.Al = al;
                scans.push_back(ac);
            }
        }
    }
    return scans;
}

}  // namespace

Painter Flat(QRgb colour)
{
    return [colour](int, int) { return colour; };
}

Painter Quadrants(int width, int height)
{
    return [width, height](int x, int y) {
        // Halves round down, so at width 67 the right half starts at column 33, and a 1 x 1
        // picture is all BottomRight.
        const bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? BottomRight : BottomLeft) : (right ? TopRight : TopLeft);
    };
}

QRgb Luma(QRgb colour)
{
    // Adding 500 rounds to the nearest step: TopLeft gives 81330 / 1000 = 81.
    const int y = (299 * qRed(colour) + 587 * qGreen(colour) + 114 * qBlue(colour) + 500) / 1000;
    return qRgb(y, y, y);
}

QByteArray Encode(QSize size, const Painter& paint, const Encoding& encoding)
{
    const Layout layout = LayoutOf(encoding.colours);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);  // a fixture that cannot be made ends the test program
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself; buffer and length are
    // final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &length);

    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = layout.components;
    cinfo.in_color_space = layout.input;
    jpeg_set_defaults(&cinfo);
    // Must follow jpeg_set_defaults, which picks a stored colour space of its own. It also sets
    // num_components, which the scan script below needs.
    jpeg_set_colorspace(&cinfo, layout.stored);
    jpeg_set_quality(&cinfo, encoding.quality, TRUE);
    // libjpeg keeps only a pointer to the script, so the vector has to outlive the compression.
    std::vector<jpeg_scan_info> script;
    if (encoding.progressive && encoding.refinementSteps > 0) {
        script = RefinedScript(cinfo.num_components, encoding.refinementSteps);
        cinfo.scan_info = script.data();
        cinfo.num_scans = int(script.size());
    } else if (encoding.progressive) {
        jpeg_simple_progression(&cinfo);
    }

    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(size.width()) * size_t(layout.components));
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < size.width(); ++x) {
            const QRgb colour = paint(x, y);
            JSAMPLE* out = &row[size_t(x) * size_t(layout.components)];
            if (layout.components == 4) {
                PutInvertedInks(colour, out);
            } else {
                out[0] = JSAMPLE(qRed(colour));
                out[1] = JSAMPLE(qGreen(colour));
                out[2] = JSAMPLE(qBlue(colour));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the bytes, so libjpeg's buffer can be freed next.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(length));
    std::free(buffer);
    return bytes;
}

QByteArray WithAnnouncedSize(QByteArray jpeg, QSize size)
{
    const auto at = [&](qsizetype i) { return uchar(jpeg.at(i)); };
    qsizetype i = 2;  // after the start-of-image marker
    // The bound keeps every read and write up to i + 8 inside the data.
    while (i + 9 < jpeg.size() && at(i) == 0xff) {
        const uchar marker = at(i + 1);
        if (marker >= 0xc0 && marker <= 0xc2) {  // baseline, extended or progressive frame
            // Byte i + 4 is the sample precision; height then comes before width, high byte first.
            // 65000 is stored as 0xfd 0xe8.
            jpeg[i + 5] = char(size.height() >> 8);
            jpeg[i + 6] = char(size.height() & 0xff);
            jpeg[i + 7] = char(size.width() >> 8);
            jpeg[i + 8] = char(size.width() & 0xff);
            return jpeg;
        }
        // A segment's length counts its own two bytes but not the two of the marker.
        i += 2 + (at(i + 2) << 8 | at(i + 3));
    }
    return {};  // no frame header: the caller's fixture is wrong
}

::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance)
{
    const int worst = std::max({std::abs(qRed(actual) - qRed(expected)),
                                std::abs(qGreen(actual) - qGreen(expected)),
                                std::abs(qBlue(actual) - qBlue(expected))});
    if (worst <= tolerance && qAlpha(actual) == 255) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel #" << std::hex << actual << " differs from #" << expected;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace jpegfixtures
