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
#include <optional>
#include <utility>

namespace {

constexpr quint16 RepeatBit = 0x8000;

constexpr qsizetype HeaderBytes = 8;  // width, height, the commonest pixel

// Bands no further apart than this are drawn as one: a narrow gap costs less to draw than a band.
constexpr int JoinedGap = 16;

// A run of stored pixels other than the commonest: length pixels from column x of row y on, either
// length copies of one pixel or length pixels in a row.
struct Run {
    int x;
    int y;
    int length;
    bool repeated;
    const uchar* pixels;
};

// The runs of anything but the commonest pixel; nothing when the runs do not fill width * height
// pixels exactly.
std::optional<std::vector<Run>> ReadRuns(const uchar* bytes, const uchar* end, int width,
                                         int height, quint32 commonest)
{
    std::vector<Run> runs;
    const qsizetype count = qsizetype(width) * height;
    int x = 0;
    int y = 0;
    for (qsizetype at = 0; at != count;) {
        if (end - bytes < 2)
            return std::nullopt;
        const quint16 head = qFromLittleEndian<quint16>(bytes);
        bytes += 2;
        const int length = head & ~RepeatBit;
        const bool repeated = (head & RepeatBit) != 0;
        const qsizetype stored = repeated ? 1 : length;
        if (length == 0 || length > count - at || end - bytes < stored * 4)
            return std::nullopt;
        if (!repeated || qFromLittleEndian<quint32>(bytes) != commonest)
            runs.push_back({x, y, length, repeated, bytes});
        at += length;
        bytes += stored * 4;
        x += length;
        if (x >= width) {
            y += x / width;
            x %= width;
        }
    }
    if (bytes != end)
        return std::nullopt;
    return runs;
}

// Calls row with each part of run that lies in one row: its row, first column and length, and
// the stored pixels it starts from.
template <typename Row>
void ForEachRow(const Run& run, int width, Row row)
{
    int x = run.x;
    int y = run.y;
    for (int done = 0; done < run.length;) {
        const int length = std::min(width - x, run.length - done);
        row(y, x, length, run.pixels + (run.repeated ? 0 : 4 * done));
        done += length;
        x = 0;
        ++y;
    }
}

// The bands of columns that hold any pixel but the commonest, with a gap of at most JoinedGap
// columns joined.
std::vector<StoredPictureBands::Band> BandsOf(const std::vector<char>& used, int height,
                                              quint32 commonest)
{
    std::vector<StoredPictureBands::Band> bands;
    const int width = int(used.size());
    for (int x = 0; x < width;) {
        if (!used[x]) {
            ++x;
            continue;
        }
        int right = x;  // the band's last used column
        for (int next = x + 1; next < width && next - right <= JoinedGap + 1; ++next)
            if (used[next])
                right = next;
        QImage pixels(right - x + 1, height, QImage::Format_RGB32);
        pixels.fill(commonest);
        bands.push_back({x, std::move(pixels)});
        x = right + 1;
    }
    return bands;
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
    const int width = qFromLittleEndian<quint16>(begin);
    const int height = qFromLittleEndian<quint16>(begin + 2);
    const quint32 commonest = qFromLittleEndian<quint32>(begin + 4);
    if (width == 0 || height == 0)
        return {};
    const std::optional<std::vector<Run>> runs =
        ReadRuns(begin + HeaderBytes, end, width, height, commonest);
    if (!runs)
        return {};

    // First the columns of the runs, then the runs into the bands those columns make.
    std::vector<char> used(width, 0);
    for (const Run& run : *runs)
        ForEachRow(run, width, [&](int, int x, int length, const uchar*) {
            std::fill_n(used.begin() + x, length, 1);
        });
    StoredPictureBands picture;
    picture.size = QSize(width, height);
    picture.commonest = commonest;
    picture.bands = BandsOf(used, height, commonest);
    // A run's part in one row lies in one band, as its columns are used ones side by side.
    struct Target {
        uchar* bits;
        qsizetype bytesPerLine;
        int left;
    };
    std::vector<Target> targets(width);
    for (StoredPictureBands::Band& band : picture.bands)
        std::fill_n(targets.begin() + band.left, band.pixels.width(),
                    Target{band.pixels.bits(), band.pixels.bytesPerLine(), band.left});
    for (const Run& run : *runs)
        ForEachRow(run, width, [&](int y, int x, int length, const uchar* stored) {
            const Target& band = targets[x];
            auto* row =
                reinterpret_cast<quint32*>(band.bits + y * band.bytesPerLine) + (x - band.left);
            if (run.repeated)
                std::fill_n(row, length, qFromLittleEndian<quint32>(stored));
            else
                std::memcpy(row, stored, 4 * std::size_t(length));
        });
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
class StoredPicturePainter final : public QObject {
public:
    StoredPicturePainter(StoredPictureBands picture, QLabel* label)
        : QObject(label), picture_(std::move(picture))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* label = static_cast<QLabel*>(watched);
        QPainter painter(label);
        // Behind the label is the window's own colour, which needs no drawing again.
        if (picture_.commonest != label->palette().color(QPalette::Window).rgb())
            painter.fillRect(QRect(QPoint(), picture_.size), QColor::fromRgb(picture_.commonest));
        for (const StoredPictureBands::Band& band : picture_.bands)
            painter.drawImage(band.left, 0, band.pixels);
        return true;
    }

private:
    StoredPictureBands picture_;
};

}  // namespace

void ShowStoredPicture(QLabel* label, const QString& resource)
{
    StoredPictureBands picture = LoadStoredPictureBands(resource);
    if (picture.size.isEmpty())
        return;
    label->installEventFilter(new StoredPicturePainter(std::move(picture), label));
}
