#include "platform/JpegPicture.h"

#include "platform/RegularFile.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jerror.h>  // after <cstdio>: it uses FILE without including it
#include <jpeglib.h>

namespace {

// A progressive file may carry any number of scans, and each one walks the whole picture again:
// a few hundred empty scans make a tiny file that takes minutes. Real encoders write about ten.
constexpr int MaxScans = 500;

// What a cover may cost, so that any cover shows within a moment and a modest amount of memory
// (see bench/cover_limits.cpp for the worst pictures these allow):
// - a picture in several scans (progressive, or one component after the other) is held whole as
//   DCT coefficients, 128 bytes per 8x8 block, until its last scan: at most this much;
constexpr qint64 MaxBufferedBytes = 64LL << 20;
//   (progressive pictures up to 22 million pixels in 4:2:0, 11 million in 4:4:4, 8.4 million in
//   four inks);
// - every scan decodes each block of the components it carries: at most this many blocks in all,
//   over all scans (a single-scan picture of 100 million pixels takes 2.3 million blocks in
//   4:2:0 and 4.7 million in 4:4:4; a progressive one of many scans ends at fewer pixels);
constexpr qint64 MaxBlockVisits = 5'000'000;
// - pictures in four inks take about twice as long per block (and a conversion to RGB): at most
//   this many pixels.
constexpr qint64 MaxInkPixels = 50'000'000;

// Rows handed to libjpeg per call: enough for one row group of a 4:2:0 picture at full scale.
constexpr int RowsPerRead = 16;

// libjpeg-turbo writes the pixels straight into QImage::Format_RGB32 rows, whose 32-bit words
// are 0xffRRGGBB in the machine's byte order.
constexpr J_COLOR_SPACE Rgb32Order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Everything libjpeg needs for one decode. Plain data that lives in the caller's frame, so that it
// is still well defined after a longjmp out of libjpeg.
struct Decoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf escape;
    int scansCounted;    // the scans whose blocks are in blockVisits
    qint64 blockVisits;  // blocks decoded so far, counted per scan
};

Decoder& DecoderOf(j_common_ptr cinfo)
{
    return *reinterpret_cast<Decoder*>(reinterpret_cast<char*>(cinfo->err) -
                                       offsetof(Decoder, errors));
}

[[noreturn]] void Escape(j_common_ptr cinfo) { std::longjmp(DecoderOf(cinfo).escape, 1); }

// libjpeg reports damaged data (a premature end, bad Huffman codes, stray bytes) as warnings and
// goes on, padding what is missing with grey. A cover with a grey half is a damaged cover.
// A warning means damaged picture data (libjpeg would pad it with grey): a failed load. Stray
// bytes between two segments are the one warning that leaves the picture itself whole; some
// cameras and editors write them.
void OnMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA) {
        Escape(cinfo);
    }
}

qint64 BlocksOf(const jpeg_component_info& component)
{
    return qint64(component.width_in_blocks) * component.height_in_blocks;
}

// Each scan adds the blocks of the components it carries, when it starts.
void CountScan(Decoder& d)
{
    const jpeg_decompress_struct& cinfo = d.cinfo;
    if (cinfo.input_scan_number <= d.scansCounted) {
        return;
    }
    d.scansCounted = cinfo.input_scan_number;
    for (int i = 0; i < cinfo.comps_in_scan; ++i) {
        d.blockVisits += BlocksOf(*cinfo.cur_comp_info[i]);
    }
}

void OnProgress(j_common_ptr cinfo)
{
    Decoder& d = DecoderOf(cinfo);
    CountScan(d);
    if (d.cinfo.input_scan_number > MaxScans || d.blockVisits > MaxBlockVisits) {
        Escape(cinfo);
    }
}

// Whether the picture, as its header and first scan announce it, stays within what a cover may
// cost: decoding its first scan, and holding it whole when it comes in several.
bool AffordableCover(const jpeg_decompress_struct& cinfo)
{
    qint64 blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        blocks += BlocksOf(cinfo.comp_info[c]);
    }
    const bool inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (inks && qint64(cinfo.image_width) * cinfo.image_height > MaxInkPixels) {
        return false;
    }
    const bool severalScans = cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components;
    if (severalScans && blocks * DCTSIZE2 * qint64(sizeof(JCOEF)) > MaxBufferedBytes) {
        return false;
    }
    return blocks <= MaxBlockVisits;
}

// Smallest of the scales 1/8, 2/8, 4/8 and 8/8 whose output still covers atLeast; full size
// otherwise. libjpeg-turbo decodes those with its SIMD code; the scales between take plain C
// inverse transforms that cost about three times as much as decoding at full size (a 600 by 600
// cover: 23 M instructions at 7/8, 7 M at 8/8). libjpeg's own output arithmetic (which rounds
// up) decides, so the result is what it will deliver.
void ChooseScale(jpeg_decompress_struct& cinfo, QSize atLeast)
{
    cinfo.scale_denom = 8;
    for (unsigned int m = 1; m <= 8; m *= 2) {
        cinfo.scale_num = m;
        jpeg_calc_output_dimensions(&cinfo);
        if (cinfo.output_width >= unsigned(atLeast.width()) &&
            cinfo.output_height >= unsigned(atLeast.height())) {
            return;
        }
    }
}

// Four ink values per pixel, in place, to 0xffRRGGBB. Files with an Adobe marker (Photoshop and
// everything that copies it) store the inks inverted: 255 means no ink.
void InksToRgb32(uchar* row, unsigned int width, bool adobeInverted)
{
    auto* out = reinterpret_cast<QRgb*>(row);
    for (unsigned int x = 0; x < width; ++x) {
        const uchar* ink = row + 4 * x;
        int c = ink[0], m = ink[1], y = ink[2], k = ink[3];
        if (!adobeInverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

// Where the compressed bytes come from: an open file, or bytes already in memory.
struct Source {
    FILE* file;
    const unsigned char* bytes;
    std::size_t size;
};

// All libjpeg calls after the guard is set. Only trivially destructible objects live in this frame:
// a longjmp from libjpeg leaves it without skipping a destructor.
void DecodeInto(Decoder& d, const Source& source, QSize atLeast, QImage& image, QSize& announced)
{
    jpeg_decompress_struct& cinfo = d.cinfo;
    d.progress.progress_monitor = OnProgress;
    cinfo.progress = &d.progress;
    if (source.file != nullptr) {
        jpeg_stdio_src(&cinfo, source.file);
    } else {
        jpeg_mem_src(&cinfo, source.bytes, static_cast<unsigned long>(source.size));
    }
    jpeg_read_header(&cinfo, TRUE);

    announced = QSize(int(cinfo.image_width), int(cinfo.image_height));
    if (!JpegPicture::PlausibleSize(announced.width(), announced.height()) ||
        !AffordableCover(cinfo)) {
        Escape(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    CountScan(d);

    const bool inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = inks ? JCS_CMYK : Rgb32Order;
    if (!atLeast.isEmpty()) {
        ChooseScale(cinfo, atLeast);
        // A cover is shrunk or stretched with smoothing into its area afterwards, which hides
        // what the quicker transform and chroma upsampling give away.
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&cinfo);

    image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (image.isNull() || cinfo.output_components != 4) {
        Escape(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[RowsPerRead];
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(RowsPerRead, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) {
            rows[i] = bits + qsizetype(first + i) * stride;
        }
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, count);
        if (inks) {
            for (JDIMENSION i = 0; i < got; ++i) {
                InksToRgb32(rows[i], cinfo.output_width, cinfo.saw_Adobe_marker);
            }
        }
    }
    // Reads on to the end-of-image marker, so damage after the last row is noticed too.
    jpeg_finish_decompress(&cinfo);
}

bool DecodeGuarded(Decoder& d, const Source& source, QSize atLeast, QImage& image, QSize& announced)
{
    d.cinfo.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = Escape;
    d.errors.emit_message = OnMessage;
    if (setjmp(d.escape)) {
        jpeg_destroy_decompress(&d.cinfo);  // frees every buffer libjpeg allocated
        return false;
    }
    jpeg_create_decompress(&d.cinfo);
    DecodeInto(d, source, atLeast, image, announced);
    jpeg_destroy_decompress(&d.cinfo);
    return true;
}

}  // namespace

bool JpegPicture::PlausibleSize(int width, int height)
{
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide &&
           qint64(width) * height <= MaxPixels;
}

bool JpegPicture::Load(const QString& path, QSize atLeast)
{
    return LoadFile(NativePath(path), atLeast);
}

bool JpegPicture::LoadFile(const std::string& path, QSize atLeast)
{
    Decoded = QImage();
    Announced = QSize();
    FILE* file = OpenRegularFile(path);
    if (file == nullptr) {
        return false;
    }
    // The file is read through libjpeg's stdio source a buffer at a time: memory stays small
    // however big the file is.
    Decoder decoder{};
    const bool ok = DecodeGuarded(decoder, Source{file, nullptr, 0}, atLeast, Decoded, Announced);
    std::fclose(file);
    if (!ok) {
        Decoded = QImage();
    }
    return ok;
}

bool JpegPicture::LoadFromBytes(const QByteArray& bytes)
{
    Decoded = QImage();
    Announced = QSize();
    if (bytes.isEmpty()) {
        return false;
    }
    Decoder decoder{};
    const Source source{nullptr, reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size())};
    const bool ok = DecodeGuarded(decoder, source, {}, Decoded, Announced);
    if (!ok) {
        Decoded = QImage();
    }
    return ok;
}

// Bilinear filtering while painting: after the DCT scaling the picture is at most about twice the
// target's size, where it looks as good as QImage::scaled()'s area averaging, costs less than half
// as much and makes no intermediate copy.
void JpegPicture::DrawStretched(QPainter& painter, const QRect& target) const
{
    if (Decoded.isNull() || target.isEmpty()) {
        return;
    }
    const bool wasSmooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, Decoded);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, wasSmooth);
}
