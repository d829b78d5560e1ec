#include "platform/JpegPicture.h"
#include "tests/support/QtPaths.h"
#include "tests/unit/jpeg/JpegFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace jpegfixtures;

// ---------------------------------------------------------------------------------------------
// Pictures that load: every colour layout and coding mode a cover may come in.

struct GoodPicture {
    std::string name;
    QSize size;
    Encoding encoding;
    QByteArray trailer;                  // bytes appended after the end-of-image marker
    std::function<QRgb(QRgb)> expected;  // what a quadrant colour becomes in this layout
};

std::ostream& operator<<(std::ostream& out, const GoodPicture& p) { return out << p.name; }

QRgb Same(QRgb colour) { return colour; }

class LoadsGoodPicture : public ::testing::TestWithParam<GoodPicture> {};

TEST_P(LoadsGoodPicture, AtFullSizeWithTheRightColoursInTheRightPlaces)
{
    const GoodPicture& p = GetParam();
    TestFolder dir;
    const QString path = FilePath(dir, "cover.jpg");
    ASSERT_TRUE(WriteFile(
        path, Encode(p.size, Quadrants(p.size.width(), p.size.height()), p.encoding) + p.trailer));

    JpegPicture picture;
    ASSERT_TRUE(picture.Load(path));
    EXPECT_EQ(picture.AnnouncedSize(), p.size);
    const QImage& image = picture.Image();
    ASSERT_EQ(image.size(), p.size);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);

    // A quarter of the way into each quadrant: far from the edges that chroma subsampling blurs.
    const int w = p.size.width(), h = p.size.height();
    const Painter painted = Quadrants(w, h);
    for (const QPoint at : {QPoint(w / 4, h / 4), QPoint(w - 1 - w / 4, h / 4),
                            QPoint(w / 4, h - 1 - h / 4), QPoint(w - 1 - w / 4, h - 1 - h / 4)}) {
        EXPECT_TRUE(Near(image.pixel(at), p.expected(painted(at.x(), at.y()))))
            << "at " << at.x() << "," << at.y();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LoadsGoodPicture,
    ::testing::Values(
        // Odd sizes leave partial blocks at the right and bottom edges.
        GoodPicture{"Baseline", {67, 45}, {}, {}, Same},
        GoodPicture{"Progressive", {67, 45}, {.progressive = true}, {}, Same},
        GoodPicture{"Greyscale", {64, 48}, {.colours = Colours::Grey}, {}, Luma},
        GoodPicture{"GreyscaleProgressive",
                    {64, 48},
                    {.colours = Colours::Grey, .progressive = true},
                    {},
                    Luma},
        GoodPicture{"AdobeCmyk", {64, 48}, {.colours = Colours::Cmyk}, {}, Same},
        GoodPicture{"AdobeYcck", {64, 48}, {.colours = Colours::Ycck}, {}, Same},
        GoodPicture{
            "CmykProgressive", {64, 48}, {.colours = Colours::Cmyk, .progressive = true}, {}, Same},
        GoodPicture{"OnePixel", {1, 1}, {}, {}, Same}, GoodPicture{"OneRow", {40, 1}, {}, {}, Same},
        // Bytes after the end of the picture are not part of it (some tools append metadata there).
        GoodPicture{"TrailingBytesAfterTheEnd", {64, 48}, {}, QByteArray("trailing junk\n"), Same},
        // 379 scans: far more than any encoder writes, still under the scan limit.
        GoodPicture{"ManyScans", {32, 32}, {.progressive = true, .refinementSteps = 2}, {}, Same}),
    [](const auto& info) { return info.param.name; });

// Stray bytes between two segments leave the picture data whole: libjpeg warns and goes on, and so
// does the load.
TEST(LoadsGoodPicture, WithStrayBytesBetweenSegments)
{
    TestFolder dir;
    const QString path = FilePath(dir, "stray.jpg");
    QByteArray jpeg = Encode({64, 48}, Flat(qRgb(200, 40, 40)));
    jpeg.insert(2, "stray");  // right after the start-of-image marker
    ASSERT_TRUE(WriteFile(path, jpeg));
    JpegPicture picture;
    ASSERT_TRUE(picture.Load(path));
    EXPECT_TRUE(Near(picture.Image().pixel(32, 24), qRgb(200, 40, 40)));
}

// ---------------------------------------------------------------------------------------------
// Paths that do not load. Each one is tried on a picture object that has just loaded a good
// picture, so the failure must also throw that picture away.

struct BadFile {
    std::string name;
    // Makes the fixture in dir and returns the path to load.
    std::function<QString(const QDir& dir)> make;
    QSize announced;  // what the header said, when the load got that far
};

std::ostream& operator<<(std::ostream& out, const BadFile& f) { return out << f.name; }

QString Written(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    return WriteFile(path, bytes) ? path : QString();
}

QByteArray GoodJpeg(QSize size = {160, 120}, Encoding encoding = {})
{
    return Encode(size, Quadrants(size.width(), size.height()), encoding);
}

QByteArray Garbage()
{
    QByteArray bytes(1000, '\0');
    unsigned int state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 16);
    }
    return bytes;
}

class RefusesBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(RefusesBadFile, WithANullImage)
{
    const BadFile& f = GetParam();
    TestFolder dir;
    const QString good = Written(QDir(FolderPath(dir)), "good.jpg", GoodJpeg());
    const QString bad = f.make(QDir(FolderPath(dir)));
    if (f.name != "EmptyPath") {
        ASSERT_FALSE(bad.isEmpty()) << "the fixture could not be made";
    }

    JpegPicture picture;
    ASSERT_TRUE(picture.Load(good));
    EXPECT_FALSE(picture.Load(bad));
    EXPECT_TRUE(picture.Image().isNull());
    EXPECT_EQ(picture.AnnouncedSize(), f.announced);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesBadFile,
    ::testing::Values(
        BadFile{"Missing", [](const QDir& d) { return d.filePath("missing.jpg"); }, {}},
        BadFile{"EmptyPath", [](const QDir&) { return QString(); }, {}},
        BadFile{"EmptyFile", [](const QDir& d) { return Written(d, "empty.jpg", {}); }, {}},
        BadFile{
            "GarbageBytes", [](const QDir& d) { return Written(d, "garbage.jpg", Garbage()); }, {}},
        BadFile{"PngNamedJpg",
                [](const QDir& d) {
                    QImage png(16, 16, QImage::Format_RGB32);
                    png.fill(Qt::red);
                    const QString path = d.filePath("cover.jpg");
                    return png.save(path, "PNG") ? path : QString();
                },
                {}},
        BadFile{"JustTheStartMarker",
                [](const QDir& d) { return Written(d, "soi.jpg", GoodJpeg().left(2)); },
                {}},
        // Cut off inside the coded data: libjpeg would pad the rest with grey and only warn.
        BadFile{"TruncatedBaseline",
                [](const QDir& d) { return Written(d, "cut.jpg", GoodJpeg().chopped(400)); },
                {160, 120}},
        BadFile{"TruncatedProgressive",
                [](const QDir& d) {
                    return Written(d, "cut.jpg",
                                   GoodJpeg({160, 120}, {.progressive = true}).chopped(400));
                },
                {160, 120}},
        BadFile{"TruncatedBeforeTheLastMarker",
                [](const QDir& d) { return Written(d, "cut.jpg", GoodJpeg().chopped(2)); },
                {160, 120}},
        // All rows are there, but what follows them is not the end-of-image marker.
        BadFile{"GarbageInsteadOfTheEndMarker",
                [](const QDir& d) {
                    return Written(d, "end.jpg", GoodJpeg().chopped(2) + "\x12\x34garbage");
                },
                {160, 120}},
        // A tiny file whose header claims 65000 x 65000: refused before anything that size is made.
        BadFile{
            "AbsurdDimensions",
            [](const QDir& d) {
                return Written(d, "huge.jpg", WithAnnouncedSize(GoodJpeg({8, 8}), {65000, 65000}));
            },
            {65000, 65000}},
        // The header promises more rows than the data holds.
        BadFile{"TallerThanItsData",
                [](const QDir& d) {
                    return Written(d, "tall.jpg", WithAnnouncedSize(GoodJpeg({64, 64}), {64, 640}));
                },
                {64, 640}},
        // 568 scans, over the limit: a file of this kind can keep the decoder busy for minutes.
        BadFile{"TooManyScans",
                [](const QDir& d) {
                    return Written(d, "scans.jpg",
                                   GoodJpeg({32, 32}, {.progressive = true, .refinementSteps = 3}));
                },
                {32, 32}},
        // Held whole while its scans come in, it would take more memory than a cover may.
        BadFile{"ProgressiveBeyondItsMemory",
                [](const QDir& d) {
                    return Written(
                        d, "big.jpg",
                        Encode({6000, 4000}, Flat(qRgb(48, 96, 192)), {.progressive = true}));
                },
                {6000, 4000}},
        // Four inks decode slowly: beyond 50 million pixels a cover takes too long.
        BadFile{"InksBeyondTheirLimit",
                [](const QDir& d) {
                    return Written(d, "inks.jpg",
                                   WithAnnouncedSize(GoodJpeg({16, 16}, {.colours = Colours::Cmyk}),
                                                     {7200, 7200}));
                },
                {7200, 7200}},
        // 190 scans over 5.8 million pixels: more block decodes than a cover may take.
        BadFile{"ScansBeyondTheirWork",
                [](const QDir& d) {
                    return Written(d, "scans.jpg",
                                   Encode({2400, 2400}, Flat(qRgb(48, 96, 192)),
                                          {.progressive = true, .refinementSteps = 1}));
                },
                {2400, 2400}},
        BadFile{"Folder",
                [](const QDir& d) {
                    d.mkdir("cover.jpg");
                    return d.filePath("cover.jpg");
                },
                {}},
        // Opening a FIFO for reading waits for a writer unless done without blocking.
        BadFile{"Fifo",
                [](const QDir& d) {
                    const QString path = d.filePath("fifo.jpg");
                    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path
                                                                                    : QString();
                },
                {}},
        BadFile{"SymlinkLoop",
                [](const QDir& d) {
                    const QString a = d.filePath("a.jpg"), b = d.filePath("b.jpg");
                    const bool made = ::symlink(QFile::encodeName(b).constData(),
                                                QFile::encodeName(a).constData()) == 0 &&
                                      ::symlink(QFile::encodeName(a).constData(),
                                                QFile::encodeName(b).constData()) == 0;
                    return made ? a : QString();
                },
                {}},
        BadFile{"Device", [](const QDir&) { return QStringLiteral("/dev/zero"); }, {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace

// Pictures stored in the program are decoded from memory, with the same checks as files.
TEST(LoadsFromMemory, AGoodPictureWholeAndRefusesDamagedBytes)
{
    const QByteArray jpeg = Encode({64, 48}, Flat(qRgb(40, 170, 60)));
    JpegPicture picture;
    ASSERT_TRUE(picture.LoadFromBytes(jpeg));
    EXPECT_EQ(picture.Image().size(), QSize(64, 48));
    EXPECT_TRUE(Near(picture.Image().pixel(10, 10), qRgb(40, 170, 60)));

    EXPECT_FALSE(picture.LoadFromBytes(jpeg.left(jpeg.size() / 2)));
    EXPECT_TRUE(picture.Image().isNull());
    EXPECT_FALSE(picture.LoadFromBytes(QByteArray()));
}
