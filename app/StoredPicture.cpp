#include "app/StoredPicture.h"

#include <QByteArray>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint16 RepeatBit = 0x8000;

constexpr qsizetype HeaderBytes = 8;  // width, height, the commonest pixel

// Reads the runs from bytes into pixels, which must be filled exactly. The pixels hold the
// commonest pixel already: its runs only move on.
bool ReadRuns(const uchar* bytes, const uchar* end, quint32 commonest, quint32* pixels,
              qsizetype count)
{
    quint32* const last = pixels + count;
    while (pixels != last) {
        if (end - bytes < 2)
            return false;
        const quint16 head = qFromLittleEndian<quint16>(bytes);
        bytes += 2;
        const qsizetype length = head & ~RepeatBit;
        const qsizetype stored = head & RepeatBit ? 1 : length;
        if (length == 0 || length > last - pixels || end - bytes < stored * 4)
            return false;
        if (head & RepeatBit) {
            const quint32 pixel = qFromLittleEndian<quint32>(bytes);
            if (pixel != commonest)
                std::fill_n(pixels, length, pixel);
        } else
            std::memcpy(pixels, bytes, length * 4);
        pixels += length;
        bytes += stored * 4;
    }
    return bytes == end;
}

}  // namespace

// The stored pictures live in a static library, which has to register them itself.
static void RegisterStoredPictures() { Q_INIT_RESOURCE(launcher); }

QImage LoadStoredPicture(const QString& resource)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
                  "the stored pixels are 0xffRRGGBB words in little-endian order");
    static const bool registered = (RegisterStoredPictures(), true);
    Q_UNUSED(registered);

    const QResource stored(resource);
    if (!stored.isValid())
        return {};
    const QByteArray bytes = stored.uncompressedData();
    const auto* begin = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < HeaderBytes)
        return {};
    QImage picture(qFromLittleEndian<quint16>(begin), qFromLittleEndian<quint16>(begin + 2),
                   QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    // Qt's fill is the quickest way through most of the picture.
    const quint32 commonest = qFromLittleEndian<quint32>(begin + 4);
    picture.fill(commonest);
    // Rows of 32-bit pixels have no padding: the picture is one block of width * height words.
    auto* pixels = reinterpret_cast<quint32*>(picture.bits());
    const qsizetype count = qsizetype(picture.width()) * picture.height();
    if (!ReadRuns(begin + HeaderBytes, begin + bytes.size(), commonest, pixels, count))
        return {};
    return picture;
}
