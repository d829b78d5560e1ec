/*
 * Computes a synthetic picture row by row and compresses it with libjpeg straight into the file. A
 * channel's value is its base level plus a wave along x, a wave along y, a blob term and grain.
 * The waves and blob factors are tabulated per column and row before the pixel loop. Compressor
 * settings follow libjpeg's order: input format, defaults, quality, sampling, scan script, then
 * start.
 */
#include "bench/CoverMaker.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// Deterministic, so every run measures the same files.
class Grain {
public:
    // Roughly bell-shaped values in -amplitude .. amplitude.
    int Next(int amplitude)
    {
        const int a = int(Step() % 256), b = int(Step() % 256);
        // The sum runs from 0 to 510, so subtracting 255 centres it on zero. With amplitude 14, a
        // sum of 300 gives 45 * 14 / 255 = 2.
        return (a + b - 255) * amplitude / 255;
    }

private:
    std::uint32_t Step()
    {
        // A xorshift step: a state of zero would stay zero forever, so the seed must not be zero.
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    std::uint32_t State = 2463534242u;
};

// A sum of slow waves along one axis, as light falls off across a scene.
std::vector<float> Waves(int length, float phase, float scale)
{
    std::vector<float> v(static_cast<size_t>(length));
    const float n = float(std::max(length, 1));
    for (int i = 0; i < length; ++i) {
        // As t runs from 0 towards 1 at any length, the number of waves doesn't depend on the
        // picture's size: 6.3 radians is about one wave, 71 about eleven.
        const float t = float(i) / n;
        v[size_t(i)] =
            scale * (40.f * std::sin(6.3f * t + phase) + 18.f * std::sin(23.f * t + 2.f * phase) +
                     9.f * std::sin(71.f * t + 3.f * phase));
    }
    return v;
}

}  // namespace

bool MakeCover(const QString& path, QSize size, bool progressive, int quality)
{
    CoverKind kind;
    kind.progressive = progressive;
    return MakeCover(path, size, kind, quality);
}

bool MakeCover(const QString& path, QSize size, const CoverKind& kind, int quality)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr) {
        return false;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    const int channels = kind.inks ? 4 : 3;
    cinfo.input_components = channels;
    cinfo.in_color_space = kind.inks ? JCS_CMYK : JCS_RGB;
    // Picks the stored colour space and sampling from in_color_space, so that must be set first,
    // and later changes would be lost if made before it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (kind.fullChroma || kind.inks) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    // One DC scan, then one scan per AC coefficient and component.
    std::vector<jpeg_scan_info> scans;
    // Takes precedence over progressive. Three components give 1 + 63 * 3 = 190 scans, four inks 1
    // + 63 * 4 = 253.
    if (kind.manyScans) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = cinfo.num_components;
        for (int c = 0; c < cinfo.num_components; ++c) {
            dc.component_index[c] = c;
        }
        scans.push_back(dc);
        for (int k = 1; k < 64; ++k) {
            for (int c = 0; c < cinfo.num_components; ++c) {
                jpeg_scan_info ac{};
                ac.comps_in_scan = 1;
                ac.component_index[0] = c;
                ac.Ss = k;
                ac.Se = k;
                scans.push_back(ac);
            }
        }
        // libjpeg keeps this pointer, so the vector must be complete here and outlive the
        // compression.
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    } else if (kind.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);

    const int w = size.width(), h = size.height();
    const std::vector<float> across[3] = {Waves(w, 0.3f, 1.f), Waves(w, 1.7f, 0.8f),
                                          Waves(w, 2.9f, 0.6f)};
    const std::vector<float> down[3] = {Waves(h, 2.1f, 0.9f), Waves(h, 0.5f, 1.f),
                                        Waves(h, 4.0f, 0.7f)};
    // Soft shapes: a coarse checker of rounded blobs that no single axis explains.
    std::vector<float> blobX(static_cast<size_t>(w)), blobY(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x) {
        blobX[size_t(x)] = std::sin(float(x) * 37.f / float(w));
    }
    for (int y = 0; y < h; ++y) {
        blobY[size_t(y)] = std::sin(float(y) * 29.f / float(h));
    }
    const int base[3] = {128, 118, 100};
    Grain grain;
    std::vector<JSAMPLE> row(size_t(w) * size_t(channels));
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < w; ++x) {
            const float blob = 35.f * blobX[size_t(x)] * blobY[size_t(y)];
            // Grain shared by a pixel's channels varies brightness; the smaller draw per channel
            // below varies colour.
            const int shared = grain.Next(14);
            for (int c = 0; c < channels; ++c) {
                // The fourth ink reuses the first channel's base and waves.
                const int k = c % 3;
                const float v = float(base[k]) + across[k][size_t(x)] + down[k][size_t(y)] + blob +
                                float(shared + grain.Next(4));
                // Without the clamp a sum of 300 would wrap to 44.
                row[size_t(x) * size_t(channels) + size_t(c)] = JSAMPLE(std::clamp(int(v), 0, 255));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Writes out what is still buffered, so it must precede fclose.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}
