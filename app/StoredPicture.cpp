#include "app/StoredPicture.h"

#include <QByteArray>
#include <QResource>
#include <QtEndian>

#include <cstring>

namespace {

constexpr qsizetype SizeHeaderBytes = 4;  // width and height, 16 bits each, little-endian

}  // namespace

// The stored pictures live in a static library, which has to register them itself.
static void RegisterStoredPictures() { Q_INIT_RESOURCE(launcher); }

QImage LoadStoredPicture(const QString& resource)
{
    static const bool registered = (RegisterStoredPictures(), true);
    Q_UNUSED(registered);
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
                  "the stored pixels are 0xffRRGGBB words in little-endian order");
    const QResource stored(resource);
    if (!stored.isValid() || stored.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const QByteArray bytes = qUncompress(stored.data(), stored.size());
    if (bytes.size() < SizeHeaderBytes)
        return {};
    const int width = qFromLittleEndian<quint16>(bytes.constData());
    const int height = qFromLittleEndian<quint16>(bytes.constData() + 2);
    if (bytes.size() != SizeHeaderBytes + qsizetype(width) * height * 4)
        return {};
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    std::memcpy(picture.bits(), bytes.constData() + SizeHeaderBytes,
                bytes.size() - SizeHeaderBytes);
    return picture;
}
