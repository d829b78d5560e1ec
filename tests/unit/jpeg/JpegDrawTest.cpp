#include "platform/JpegPicture.h"
#include "tests/support/QtPaths.h"
#include "tests/unit/jpeg/JpegFixtures.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace jpegfixtures;

constexpr QRgb Untouched = 0xffff00ff;  // magenta: what the surface held before the drawing

class DrawStretched : public ::testing::Test {
protected:
    QString Cover(QSize size)
    {
        const QString path = FilePath(Folder, "cover.jpg");
        return WriteFile(path, Encode(size, Quadrants(size.width(), size.height()))) ? path
                                                                                     : QString();
    }

    static QImage Surface(QSize size)
    {
        QImage surface(size, QImage::Format_RGB32);
        surface.fill(Untouched);
        return surface;
    }

    TestFolder Folder;
};

// The cover area's own case: a DCT-scaled decode (400 x 500) squeezed into 349 x 497.
TEST_F(DrawStretched, FillsTheCoverAreaWithEachQuadrantInItsPlace)
{
    JpegPicture picture;
    ASSERT_TRUE(picture.Load(Cover({1600, 2000}), {349, 497}));
    ASSERT_EQ(picture.Image().size(), QSize(400, 500));

    QImage area = Surface({349, 497});
    {
        QPainter painter(&area);
        picture.DrawStretched(painter, area.rect());
    }
    EXPECT_TRUE(Near(area.pixel(87, 124), TopLeft));
    EXPECT_TRUE(Near(area.pixel(261, 124), TopRight));
    EXPECT_TRUE(Near(area.pixel(87, 372), BottomLeft));
    EXPECT_TRUE(Near(area.pixel(261, 372), BottomRight));
    // The corners are the picture's too: stretched to fill the area exactly, no border.
    EXPECT_TRUE(Near(area.pixel(0, 0), TopLeft, 24));
    EXPECT_TRUE(Near(area.pixel(348, 0), TopRight, 24));
    EXPECT_TRUE(Near(area.pixel(0, 496), BottomLeft, 24));
    EXPECT_TRUE(Near(area.pixel(348, 496), BottomRight, 24));
}

// A square picture loses its proportions and fills the whole rectangle, and only that rectangle,
// wherever it lies on the surface.
TEST_F(DrawStretched, SquarePictureFillsExactlyTheTargetRectangle)
{
    JpegPicture picture;
    ASSERT_TRUE(picture.Load(Cover({200, 200}), {349, 497}));

    const QRect target(10, 20, 349, 497);
    QImage surface = Surface({400, 560});
    {
        QPainter painter(&surface);
        picture.DrawStretched(painter, target);
        EXPECT_FALSE(painter.testRenderHint(QPainter::SmoothPixmapTransform))
            << "the caller's painter changed";
    }
    EXPECT_TRUE(Near(surface.pixel(target.left(), target.top()), TopLeft, 24));
    EXPECT_TRUE(Near(surface.pixel(target.right(), target.top()), TopRight, 24));
    EXPECT_TRUE(Near(surface.pixel(target.left(), target.bottom()), BottomLeft, 24));
    EXPECT_TRUE(Near(surface.pixel(target.right(), target.bottom()), BottomRight, 24));
    // The halves meet in the middle of the target, not of the picture's own proportions.
    EXPECT_TRUE(Near(
        surface.pixel(target.center().x() - 20, target.top() + 3 * target.height() / 8), TopLeft));
    EXPECT_TRUE(
        Near(surface.pixel(target.center().x() + 20, target.top() + 5 * target.height() / 8),
             BottomRight));

    EXPECT_EQ(surface.pixel(target.left() - 1, target.top()), Untouched);
    EXPECT_EQ(surface.pixel(target.left(), target.top() - 1), Untouched);
    EXPECT_EQ(surface.pixel(target.right() + 1, target.bottom()), Untouched);
    EXPECT_EQ(surface.pixel(target.right(), target.bottom() + 1), Untouched);
}

// Two pixels, black and white, stretched across the area: a smoothing filter makes a ramp between
// them, where a plain pixel copy would make two flat halves with a hard edge.
TEST_F(DrawStretched, SmoothsBetweenThePicturesPixels)
{
    const QString path = FilePath(Folder, "two.jpg");
    ASSERT_TRUE(
        WriteFile(path, Encode({2, 1}, [](int x, int) { return x == 0 ? 0xff000000 : 0xffffffff; },
                               {.colours = Colours::Grey, .quality = 100})));
    JpegPicture picture;
    ASSERT_TRUE(picture.Load(path, {349, 497}));

    QImage area = Surface({349, 497});
    {
        QPainter painter(&area);
        picture.DrawStretched(painter, area.rect());
    }
    EXPECT_TRUE(Near(area.pixel(5, 248), 0xff000000, 16));
    EXPECT_TRUE(Near(area.pixel(343, 248), 0xffffffff, 16));
    EXPECT_TRUE(Near(area.pixel(174, 248), 0xff808080, 40));
    EXPECT_LT(qGray(area.pixel(140, 248)), qGray(area.pixel(174, 248)));
    EXPECT_LT(qGray(area.pixel(174, 248)), qGray(area.pixel(208, 248)));
}

TEST_F(DrawStretched, AFailedLoadDrawsNothing)
{
    JpegPicture picture;
    ASSERT_TRUE(picture.Load(Cover({64, 64})));
    ASSERT_FALSE(picture.Load(FilePath(Folder, "missing.jpg")));

    QImage area = Surface({349, 497});
    {
        QPainter painter(&area);
        picture.DrawStretched(painter, area.rect());
    }
    EXPECT_EQ(area.pixel(174, 248), Untouched);
}

}  // namespace
