#include "check/DiscImage.h"
#include "tests/support/TestFolder.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// The names in an image, as libarchive lists them.
std::vector<std::string> ImageNames(const std::string& image)
{
    std::vector<std::string> names;
    FILE* list = popen(("bsdtar -tf '" + image + "'").c_str(), "r");
    if (list == nullptr)
        return names;
    char line[4096];
    while (std::fgets(line, sizeof line, list) != nullptr) {
        std::string name(line);
        name.erase(name.find_last_not_of("\n") + 1);
        names.push_back(name);
    }
    pclose(list);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VolumeLabel, FollowsTheRulesOfIso9660)
{
    const std::pair<const char*, const char*> rows[] = {
        {"demo-disc", "DEMO_DISC"},
        {"Home Movies 2024", "HOME_MOVIES_2024"},
        {"ABC_123", "ABC_123"},
        {"Überraschung", "_BERRASCHUNG"},  // one '_' for the one character
        {"a-name-that-is-much-longer-than-32-characters", "A_NAME_THAT_IS_MUCH_LONGER_THAN_"},
        {"Фильмы", "DISC"},
        {"", "DISC"},
    };
    for (const auto& [name, label] : rows)
        EXPECT_EQ(VolumeLabel(name), label) << name;
}

TEST(DiscImage, LeavesItselfOutWhenWrittenIntoTheFolder)
{
    TestFolder folder;
    WriteBytes(folder.File("pelmo.ini"), "[Global]\r\nEntries=0\r\n");
    std::uint64_t lastWritten = 0, lastTotal = 1;
    ImageRequest request;
    request.folder = folder.Path();
    request.output = folder.File("disc.iso");
    request.progress = [&](std::uint64_t written, std::uint64_t total) {
        lastWritten = written;
        lastTotal = total;
    };
    const ImageResult first = WriteDiscImage(request);
    ASSERT_TRUE(first) << first.error;
    EXPECT_EQ(first.isoLevel, 2);
    EXPECT_EQ(lastWritten, first.bytes);
    EXPECT_EQ(lastTotal, first.bytes);
    EXPECT_EQ(first.bytes % 2048, 0u);
    EXPECT_EQ(std::filesystem::file_size(request.output), first.bytes);

    // Again, over the image of the first run: neither it nor the new one goes in.
    const ImageResult second = WriteDiscImage(request);
    ASSERT_TRUE(second) << second.error;
    EXPECT_EQ(ImageNames(request.output), (std::vector<std::string>{".", "./pelmo.ini"}));
    EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"disc.iso", "pelmo.ini"}));
}

TEST(DiscImage, WritesNothingOverAFolderOrFromNothing)
{
    TestFolder folder;
    std::filesystem::create_directory(folder.File("taken.iso"));
    ImageRequest request;
    request.folder = folder.Path();
    request.output = folder.File("taken.iso");
    EXPECT_EQ(WriteDiscImage(request).error, request.output + " is not a file: nothing written");

    request.folder = folder.File("no-such-folder");
    request.output = folder.File("new.iso");
    EXPECT_FALSE(WriteDiscImage(request));
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"taken.iso"});
}

}  // namespace
