#include "platform/JpegPicture.h"
#include "tests/support/QtPaths.h"
#include "tests/unit/jpeg/JpegFixtures.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace jpegfixtures;

// ---------------------------------------------------------------------------------------------
// The decode scale: the smallest of 1/8, 2/8, 4/8 and 8/8 whose output still covers the asked size.

struct ScaleCase {
    QSize picture;
    QSize atLeast;
    QSize decoded;
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c)
{
    return out << c.picture.width() << "x" << c.picture.height() << " for at least "
               << c.atLeast.width() << "x" << c.atLeast.height();
}

class DecodeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DecodeScale, IsTheSmallestThatStillCoversTheArea)
{
    const ScaleCase& c = GetParam();
    TestFolder dir;
    const QString path = FilePath(dir, "cover.jpg");
    ASSERT_TRUE(WriteFile(path, Encode(c.picture, Flat(TopLeft), {.quality = 50})));

    JpegPicture picture;
    ASSERT_TRUE(picture.Load(path, c.atLeast));
    EXPECT_EQ(picture.AnnouncedSize(), c.picture);
    EXPECT_EQ(picture.Image().size(), c.decoded);
}

const QSize CoverArea(349, 497);

INSTANTIATE_TEST_SUITE_P(
    Sizes, DecodeScale,
    ::testing::Values(
        ScaleCase{{1600, 2000},
                  CoverArea,
                  {400, 500}},  // 2/8: 400 >= 349 and 500 >= 497; 1/8 is 200 x 250
        ScaleCase{{600, 834}, CoverArea, {600, 834}},  // 4/8 is too small; 5/8 .. 7/8 are not used
        ScaleCase{{3000, 4000}, CoverArea, {375, 500}},   // 1/8
        ScaleCase{{2792, 3976}, CoverArea, {349, 497}},   // 1/8 lands exactly on the area
        ScaleCase{{2784, 3976}, CoverArea, {696, 994}},   // 1/8 is one column short (348): 2/8
        ScaleCase{{4000, 1000}, CoverArea, {2000, 500}},  // the height decides: 4/8
        ScaleCase{{349, 497}, CoverArea, {349, 497}},     // 4/8 would be too small: full size
        ScaleCase{{300, 400}, CoverArea, {300, 400}},     // smaller than the area: full size
        ScaleCase{{1600, 2000}, QSize(), {1600, 2000}},   // nothing asked: full size
        // A 40-megapixel cover is well inside the size limit.
        ScaleCase{{5000, 8000}, CoverArea, {625, 1000}}),
    [](const auto& info) {
        const ScaleCase& c = info.param;
        const QString asked =
            c.atLeast.isEmpty()
                ? QStringLiteral("FullSize")
                : QStringLiteral("AtLeast%1x%2").arg(c.atLeast.width()).arg(c.atLeast.height());
        return QStringLiteral("%1x%2_%3")
            .arg(c.picture.width())
            .arg(c.picture.height())
            .arg(asked)
            .toStdString();
    });

// ---------------------------------------------------------------------------------------------
// The size limit, at its edges.

struct SizeCase {
    int width, height;
    bool plausible;
};

std::ostream& operator<<(std::ostream& out, const SizeCase& c)
{
    return out << c.width << "x" << c.height;
}

class SizeLimit : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeLimit, AcceptsCameraPicturesAndRefusesTheAbsurd)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(JpegPicture::PlausibleSize(c.width, c.height), c.plausible);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, SizeLimit,
    ::testing::Values(SizeCase{1, 1, true}, SizeCase{0, 10, false}, SizeCase{10, 0, false},
                      SizeCase{5000, 8000, true},     // 40 megapixels
                      SizeCase{10000, 10000, true},   // exactly the pixel limit
                      SizeCase{10000, 10001, false},  // one row over it
                      SizeCase{30000, 3333, true},    // the longest side allowed
                      SizeCase{30001, 10, false}, SizeCase{10, 30001, false},
                      SizeCase{65000, 65000,
                               false},  // near the largest size a JPEG header can hold
                      SizeCase{65535, 65535, false}),
    [](const auto& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

}  // namespace
