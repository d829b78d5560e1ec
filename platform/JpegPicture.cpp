#include "platform/JpegPicture.h"

#include <QFile>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <fcntl.h>
#include <jerror.h>  // after <cstdio>: it uses FILE without including it
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A progressive file may carry any number of scans, and each one walks the whole picture again:
// a few hundred empty scans make a tiny file that takes minutes. Real encoders write about ten.
constexpr int MaxScans = 500;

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

void OnProgress(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxScans) {
        Escape(cinfo);
    }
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
    if (!JpegPicture::PlausibleSize(announced.width(), announced.height())) {
        Escape(reinterpret_cast<j_common_ptr>(&cinfo));
    }

    const bool inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = inks ? JCS_CMYK : Rgb32Order;
    if (!atLeast.isEmpty()) {
        ChooseScale(cinfo, atLeast);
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

// Opens path only if it is a regular file. O_NONBLOCK keeps open() from waiting for a writer when
// the path is a FIFO; folders, FIFOs and devices are then refused by the check, and a symlink loop
// fails in open() itself. For a regular file O_NONBLOCK changes nothing.
FILE* OpenRegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

}  // namespace

bool JpegPicture::PlausibleSize(int width, int height)
{
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide &&
           qint64(width) * height <= MaxPixels;
}

bool JpegPicture::Load(const QString& path, QSize atLeast)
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
