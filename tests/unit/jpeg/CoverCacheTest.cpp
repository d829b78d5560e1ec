// The cache of drawn covers: a cover shown before comes back at once; a file that changed, went
// away or came back is read again; the cache stays within its size.

#include "platform/CoverCache.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QSize Area(349, 497);

QImage Drawn(QRgb colour)
{
    QImage image(Area, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class CoverCacheTest : public ::testing::Test {
protected:
    std::string Write(const char* name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        return QFile::encodeName(path).toStdString();
    }

    QTemporaryDir folder;
    CoverCache cache;
};

TEST_F(CoverCacheTest, ShownBeforeComesBackUntilTheFileChanges)
{
    const std::string path = Write("cover.jpg", "first picture");
    cache.Store(CoverCache::KeyOf(path, Area), Drawn(qRgb(255, 0, 0)));
    const CoverCache::Entry* found = cache.Find(CoverCache::KeyOf(path, Area));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->drawn.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(cache.Find(CoverCache::KeyOf(path, QSize(100, 100))), nullptr) << "another size";

    // Rewritten with bytes of the same length, its times set back: still a new file to read.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    Write("cover.jpg", "other picture");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(cache.Find(CoverCache::KeyOf(path, Area)), nullptr);

    // Gone: nothing is found or kept for it.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    const CoverCache::Key gone = CoverCache::KeyOf(path, Area);
    EXPECT_FALSE(gone.valid);
    cache.Store(gone, Drawn(qRgb(0, 0, 255)));
    EXPECT_EQ(cache.Find(gone), nullptr);
}

TEST_F(CoverCacheTest, FailedLoadsAreKeptAsNullPictures)
{
    const std::string path = Write("damaged.jpg", "not a picture");
    cache.Store(CoverCache::KeyOf(path, Area), QImage());
    const CoverCache::Entry* found = cache.Find(CoverCache::KeyOf(path, Area));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->drawn.isNull());
}

TEST_F(CoverCacheTest, StaysWithinItsSizeDroppingTheLeastRecentlyShown)
{
    CoverCache small(3 * static_cast<std::size_t>(Drawn(0).sizeInBytes()) + 3 * 256);
    std::vector<std::string> paths;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        paths.push_back(Write(name, name));
    for (int i = 0; i < 3; ++i)
        small.Store(CoverCache::KeyOf(paths[i], Area), Drawn(qRgb(i, i, i)));
    ASSERT_NE(small.Find(CoverCache::KeyOf(paths[0], Area)), nullptr);  // a: shown again
    small.Store(CoverCache::KeyOf(paths[3], Area), Drawn(qRgb(3, 3, 3)));
    EXPECT_LE(small.HeldBytes(), 3 * static_cast<std::size_t>(Drawn(0).sizeInBytes()) + 3 * 256);
    EXPECT_NE(small.Find(CoverCache::KeyOf(paths[0], Area)), nullptr);
    EXPECT_EQ(small.Find(CoverCache::KeyOf(paths[1], Area)), nullptr) << "b went first";
    EXPECT_NE(small.Find(CoverCache::KeyOf(paths[3], Area)), nullptr);
}

}  // namespace
