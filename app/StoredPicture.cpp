#include "app/StoredPicture.h"

#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr quint16 RepeatBit = 0x8000;

constexpr qsizetype HeaderBytes = 10;  // width, height, the commonest pixel, the number of bands
constexpr qsizetype BandBytes = 4;     // a band's first column and width

// Reads runs from bytes into pixels until count pixels are filled; where the runs end, or null
// when they do not fill the pixels exactly. The pixels hold the commonest pixel already: its runs
// only move on.
const uchar* ReadRuns(const uchar* bytes, const uchar* end, quint32 commonest, quint32* pixels,
                      qsizetype count)
{
    quint32* const last = pixels + count;
    while (pixels != last) {
        if (end - bytes < 2)
            return nullptr;
        const quint16 head = qFromLittleEndian<quint16>(bytes);
        bytes += 2;
        const qsizetype length = head & ~RepeatBit;
        const qsizetype stored = head & RepeatBit ? 1 : length;
        if (length == 0 || length > last - pixels || end - bytes < stored * 4)
            return nullptr;
        if (head & RepeatBit) {
            const quint32 pixel = qFromLittleEndian<quint32>(bytes);
            if (pixel != commonest)
                std::fill_n(pixels, length, pixel);
        } else
            std::memcpy(pixels, bytes, length * 4);
        pixels += length;
        bytes += stored * 4;
    }
    return bytes;
}

}  // namespace

// The stored pictures live in a static library, which has to register them itself.
static void RegisterStoredPictures() { Q_INIT_RESOURCE(launcher); }

StoredPictureBands LoadStoredPictureBands(const QString& resource)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
                  "the stored pixels are 0xffRRGGBB words in little-endian order");
    static const bool registered = (RegisterStoredPictures(), true);
    Q_UNUSED(registered);

    const QResource stored(resource);
    if (!stored.isValid())
        return {};
    const QByteArray bytes = stored.uncompressedData();
    if (bytes.size() < HeaderBytes)
        return {};
    const auto* begin = reinterpret_cast<const uchar*>(bytes.constData());
    const auto* end = begin + bytes.size();
    StoredPictureBands picture;
    picture.size = QSize(qFromLittleEndian<quint16>(begin), qFromLittleEndian<quint16>(begin + 2));
    picture.commonest = qFromLittleEndian<quint32>(begin + 4);
    const int bands = qFromLittleEndian<quint16>(begin + 8);
    const uchar* at = begin + HeaderBytes;
    if (picture.size.isEmpty() || end - at < bands * BandBytes)
        return {};
    for (int next = 0; next < bands; ++next, at += BandBytes) {
        const int left = qFromLittleEndian<quint16>(at);
        const int width = qFromLittleEndian<quint16>(at + 2);
        const int from = picture.bands.empty()
                             ? 0
                             : picture.bands.back().left + picture.bands.back().pixels.width();
        if (width == 0 || left < from || left + width > picture.size.width())
            return {};
        QImage pixels(width, picture.size.height(), QImage::Format_RGB32);
        if (pixels.isNull())
            return {};
        pixels.fill(picture.commonest);
        picture.bands.push_back({left, std::move(pixels)});
    }
    // Rows of 32-bit pixels have no padding: a band's pixels are one block of width * height words.
    for (StoredPictureBands::Band& band : picture.bands) {
        at = ReadRuns(at, end, picture.commonest, reinterpret_cast<quint32*>(band.pixels.bits()),
                      qsizetype(band.pixels.width()) * band.pixels.height());
        if (!at)
            return {};
    }
    if (at != end)
        return {};
    return picture;
}

QImage LoadStoredPicture(const QString& resource)
{
    const StoredPictureBands bands = LoadStoredPictureBands(resource);
    if (bands.size.isEmpty())
        return {};
    QImage picture(bands.size, QImage::Format_RGB32);
    picture.fill(bands.commonest);
    for (const StoredPictureBands::Band& band : bands.bands)
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(picture.scanLine(y) + 4 * band.left, band.pixels.constScanLine(y),
                        4 * std::size_t(band.pixels.width()));
    return picture;
}

namespace {

// Draws a label's stored picture in place of its contents. The label holds no picture of the
// window's size: the memory for one, fresh at every start, would cost more than drawing it.
// Where a device pixel is smaller than the picture's (a dense screen, beyond the window's own
// scale) the picture drawn at twice the size is read, on its first showing, and drawn instead.
class StoredPicturePainter final : public QObject {
public:
    StoredPicturePainter(StoredPictureBands picture, QString denseResource, QLabel* label)
        : QObject(label),
          picture_(std::move(picture)),
          denseResource_(std::move(denseResource)),
          designWidth_(label->width())
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* label = static_cast<QLabel*>(watched);
        QPainter painter(label);
        // A window made smaller than its design draws its pictures evenly smaller.
        const qreal scale = designWidth_ > 0 ? qreal(label->width()) / designWidth_ : 1;
        if (scale != 1) {
            painter.scale(scale, scale);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        const StoredPictureBands& picture =
            scale * label->devicePixelRatioF() > 1 ? Dense() : picture_;
        const qreal ratio = picture.size.width() / qreal(picture_.size.width());
        // Behind the label is the window's own colour, which needs no drawing again.
        if (picture.commonest != label->palette().color(QPalette::Window).rgb())
            painter.fillRect(QRect(QPoint(), picture_.size), QColor::fromRgb(picture.commonest));
        for (const StoredPictureBands::Band& band : picture.bands)
            painter.drawImage(QPointF(band.left / ratio, 0), band.pixels);
        return true;
    }

private:
    const StoredPictureBands& Dense()
    {
        if (!denseRead_) {
            denseRead_ = true;
            dense_ = LoadStoredPictureBands(denseResource_);
            if (dense_.size != picture_.size * 2)
                dense_ = {};
            for (StoredPictureBands::Band& band : dense_.bands)
                band.pixels.setDevicePixelRatio(2);
        }
        return dense_.size.isEmpty() ? picture_ : dense_;
    }

    StoredPictureBands picture_;
    QString denseResource_;  // the picture at twice the size
    StoredPictureBands dense_;
    bool denseRead_ = false;
    int designWidth_;  // the label's, when the picture was given it
};

}  // namespace

void ShowStoredPicture(QLabel* label, const QString& resource)
{
    StoredPictureBands picture = LoadStoredPictureBands(resource);
    if (picture.size.isEmpty())
        return;
    QString dense = resource;
    dense.insert(dense.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    label->installEventFilter(new StoredPicturePainter(std::move(picture), dense, label));
}
