// A disc folder whose name is not ASCII, in both builds: the file dialogs start in its folders and
// its covers are found again in the cache. On Windows the program's paths are UTF-8 bytes, which
// the C library's stat and std::filesystem would read in the ANSI code page instead.

#include "platform/CoverCache.h"
#include "platform/FileDialog.h"
#include "platform/RegularFile.h"
#include "tests/support/TestFolder.h"

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// "Disc Café ☃ 映画"
const std::string DiscName = "Disc Caf\xC3\xA9 \xE2\x98\x83 \xE6\x98\xA0\xE7\x94\xBB";

fs::path SystemPath(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

class NonAsciiDiscFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(SystemPath(root + "/Images"));
        std::ofstream(SystemPath(root + "/Images/cover.jpg"), std::ios::binary) << "cover";
    }

    TestFolder folder;
    const std::string root = folder.File(DiscName);
};

TEST_F(NonAsciiDiscFolder, FileDialogsStartInItsFolders)
{
    EXPECT_EQ(DiscFolderToStartIn(root, "images"), PathText(root + "/Images"));
    EXPECT_EQ(DiscFolderToStartIn(root, "movies"), PathText(root)) << "no such folder: the root";
    EXPECT_EQ(PathText(root).right(10), QString::fromUtf8(DiscName).right(10));
}

TEST_F(NonAsciiDiscFolder, ItsCoversAreFoundInTheCache)
{
    const std::string cover = root + "/Images/cover.jpg";
    const QSize area(349, 497);
    CoverCache covers;
    const CoverCache::Key key = CoverCache::KeyOf(cover, area);
    ASSERT_TRUE(key.valid);
    QImage drawn(area, QImage::Format_RGB32);
    drawn.fill(Qt::red);
    covers.Store(key, drawn);
    const CoverCache::Entry* found = covers.Find(CoverCache::KeyOf(cover, area));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->drawn.pixel(0, 0), drawn.pixel(0, 0));
}

}  // namespace
