// A movie's cover as the window draws it: stretched over the whole area, null when there is
// nothing to show, and from the cache only while the file is the one it was drawn from.

#include "platform/DrawnCover.h"
#include "tests/unit/jpeg/JpegFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

using namespace jpegfixtures;

namespace {

const QSize Area(349, 497);

class DrawnCoverTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const
    {
        return QFile::encodeName(folder.filePath(QString::fromLatin1(name))).toStdString();
    }

    QTemporaryDir folder;
    CoverCache covers;
};

TEST_F(DrawnCoverTest, StretchesTheCoverOverTheWholeArea)
{
    ASSERT_TRUE(WriteFile(folder.filePath("cover.jpg"), Encode(QSize(40, 60), Quadrants(40, 60))));
    const QImage drawn = DrawnCover(covers, Path("cover.jpg"), Area);
    ASSERT_EQ(drawn.size(), Area);
    EXPECT_TRUE(Near(drawn.pixel(10, 10), TopLeft));
    EXPECT_TRUE(Near(drawn.pixel(Area.width() - 10, 10), TopRight));
    EXPECT_TRUE(Near(drawn.pixel(10, Area.height() - 10), BottomLeft));
    EXPECT_TRUE(Near(drawn.pixel(Area.width() - 10, Area.height() - 10), BottomRight));
}

TEST_F(DrawnCoverTest, NothingToShowIsANullPicture)
{
    ASSERT_TRUE(WriteFile(folder.filePath("text.jpg"), "not a picture"));
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.jpg"));
    for (const char* name : {"missing.jpg", "text.jpg", "folder.jpg"})
        EXPECT_TRUE(DrawnCover(covers, Path(name), Area).isNull()) << name;
    // The file that did not load is remembered as such; the missing file and the folder are not.
    EXPECT_GT(covers.HeldBytes(), 0u);
    EXPECT_NE(covers.Find(CoverCache::KeyOf(Path("text.jpg"), Area)), nullptr);
}

TEST_F(DrawnCoverTest, AFileReplacedIsDrawnAgain)
{
    const QString cover = folder.filePath("cover.jpg");
    ASSERT_TRUE(WriteFile(cover, Encode(QSize(16, 16), Flat(TopLeft))));
    EXPECT_TRUE(Near(DrawnCover(covers, Path("cover.jpg"), Area).pixel(5, 5), TopLeft));
    EXPECT_TRUE(Near(DrawnCover(covers, Path("cover.jpg"), Area).pixel(5, 5), TopLeft));

    ASSERT_TRUE(QFile::remove(cover));
    ASSERT_TRUE(WriteFile(cover, Encode(QSize(24, 24), Flat(BottomLeft))));
    EXPECT_TRUE(Near(DrawnCover(covers, Path("cover.jpg"), Area).pixel(5, 5), BottomLeft));
}

}  // namespace
