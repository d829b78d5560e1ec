// Any bytes as a cover picture. A load either gives a picture of the size the file announces (or
// of the DCT scale asked for) or fails with nothing kept; a failed load leaks nothing (libjpeg
// leaves by longjmp, and LeakSanitizer checks every input).

#include "platform/JpegPicture.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace {

// The size libjpeg delivers at scale m/8: each side rounded up.
QSize ScaledSize(QSize announced, int m)
{
    return QSize(int((qint64(announced.width()) * m + 7) / 8),
                 int((qint64(announced.height()) * m + 7) / 8));
}

bool Covers(QSize size, QSize area)
{
    return size.width() >= area.width() && size.height() >= area.height();
}

void CheckFailed(const JpegPicture& picture) { FUZZ_REQUIRE(picture.Image().isNull()); }

void CheckFullSize(const JpegPicture& picture)
{
    FUZZ_REQUIRE(!picture.Image().isNull());
    FUZZ_REQUIRE(picture.Image().format() == QImage::Format_RGB32);
    FUZZ_REQUIRE(picture.Image().size() == picture.AnnouncedSize());
    FUZZ_REQUIRE(JpegPicture::PlausibleSize(picture.AnnouncedSize().width(),
                                            picture.AnnouncedSize().height()));
}

// The smallest of the scales 1/8, 2/8, 4/8 and 8/8 that still covers the area, full size when
// none does.
void CheckScaled(const JpegPicture& picture, QSize atLeast)
{
    FUZZ_REQUIRE(!picture.Image().isNull());
    const QSize announced = picture.AnnouncedSize();
    int expected = 8;
    for (int m = 1; m <= 8; m *= 2) {
        if (Covers(ScaledSize(announced, m), atLeast)) {
            expected = m;
            break;
        }
    }
    FUZZ_REQUIRE(picture.Image().size() == ScaledSize(announced, expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = FuzzFolder::Instance().Write(
        "cover.jpg", std::string_view(reinterpret_cast<const char*>(data), size));
    const QString name = QString::fromStdString(path);

    JpegPicture full;
    const bool loaded = full.Load(name);
    if (!loaded) {
        CheckFailed(full);
    } else {
        CheckFullSize(full);
    }

    // The same file again, asked for a third of its size: the decoder takes the same path through
    // the data at another scale, with the same outcome.
    const QSize announced = full.AnnouncedSize();
    if (announced.isEmpty())
        return 0;
    const QSize third(std::max(1, announced.width() / 3), std::max(1, announced.height() / 3));
    JpegPicture scaled;
    const bool scaledLoaded = scaled.Load(name, third);
    FUZZ_REQUIRE(scaled.AnnouncedSize() == announced);
    FUZZ_REQUIRE(scaledLoaded == loaded);  // scaling changes the inverse DCT, not what is read
    if (!scaledLoaded) {
        CheckFailed(scaled);
    } else {
        CheckScaled(scaled, third);
    }
    return 0;
}
