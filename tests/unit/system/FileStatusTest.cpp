// What the disc check asks of files and folders, on every system: what a path names and how big
// it is, the names in a folder (outside ASCII too), and working in another folder and coming back.

#include "system/CurrentDir.h"
#include "system/FileStatus.h"
#include "tests/support/TestFolder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// "Café ☃ 映画.avi": two-byte, three-byte and CJK characters.
const std::string OddName = "Caf\xC3\xA9 \xE2\x98\x83 \xE6\x98\xA0\xE7\x94\xBB.avi";

fs::path PathOfUtf8(const std::string& name)
{
    return fs::path(std::u8string(name.begin(), name.end()));
}

// A path in folder named in UTF-8: WriteBytes takes the system's narrow paths, which on Windows
// are not UTF-8.
fs::path Under(const TestFolder& folder, const std::string& name)
{
    return fs::path(folder.Path()) / PathOfUtf8(name);
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileStatus, TellsWhatAPathNames)
{
    TestFolder folder;
    WriteBytes(folder.File("film.avi"), "12345");
    WriteBytes(folder.File("empty.txt"), "");
    fs::create_directory(folder.File("Movies"));
    struct Case {
        const char* name;
        FileKind kind;
        std::uint64_t size;
    };
    const Case cases[] = {
        {"film.avi", FileKind::File, 5},
        {"empty.txt", FileKind::File, 0},
        {"Movies", FileKind::Folder, 0},
        {"Movies/", FileKind::Folder, 0},
        {"none.avi", FileKind::Missing, 0},
        {"none/film.avi", FileKind::Missing, 0},      // through a folder that is not there
        {"film.avi/film.avi", FileKind::Missing, 0},  // through a file
    };
    for (const Case& c : cases) {
        for (const FileStatus& status :
             {StatusOf(folder.File(c.name)), EntryStatusOf(folder.File(c.name))}) {
            EXPECT_EQ(status.kind, c.kind) << c.name;
            EXPECT_EQ(status.size, c.size) << c.name;
            EXPECT_EQ(static_cast<bool>(status.error), c.kind == FileKind::Missing) << c.name;
        }
    }
}

// A cache keyed by a file's identity sees a file rewritten or replaced, and nothing else, also
// under a name that is not ASCII (the Windows half reads the bytes as UTF-8).
TEST(FileStatus, IdentityTellsAFileFromTheOneThatTookItsPlace)
{
    TestFolder folder;
    std::ofstream(Under(folder, OddName), std::ios::binary) << "film";
    fs::create_directory(folder.File("Movies"));
    const std::string path = folder.File(OddName);

    const FileIdentity first = IdentityOf(path);
    ASSERT_TRUE(first.valid);
    EXPECT_EQ(first.size, 4u);
    EXPECT_EQ(IdentityOf(path), first) << "asked again";

    // Rewritten in place with as many bytes: only the time tells. A time later than the first
    // write's, whatever the file system's resolution.
    fs::last_write_time(Under(folder, OddName),
                        fs::last_write_time(Under(folder, OddName)) + std::chrono::seconds(2));
    const FileIdentity touched = IdentityOf(path);
    ASSERT_TRUE(touched.valid);
    EXPECT_NE(touched, first);

    fs::remove(Under(folder, OddName));
    std::ofstream(Under(folder, OddName), std::ios::binary) << "another film";
    const FileIdentity replaced = IdentityOf(path);
    ASSERT_TRUE(replaced.valid);
    EXPECT_NE(replaced, touched);

    for (const char* name : {"Movies", "none.avi"})
        EXPECT_FALSE(IdentityOf(folder.File(name)).valid) << name;
}

TEST(FileStatus, CallsANameNoFolderCanHoldTooLong)
{
    TestFolder folder;
    const std::string name = folder.File(std::string(300, 'j'));
    for (const FileStatus& status : {StatusOf(name), EntryStatusOf(name)}) {
        EXPECT_EQ(status.kind, FileKind::Unreadable);
        EXPECT_EQ(status.error, std::errc::filename_too_long);
    }
}

TEST(ListFolder, GivesEveryNameAsUtf8)
{
    TestFolder folder;
    std::ofstream(Under(folder, OddName), std::ios::binary) << "film";
    WriteBytes(folder.File("autorun.inf"), "");
    fs::create_directory(folder.File("Images"));

    const FolderListing listing = ListFolder(folder.Path());
    EXPECT_FALSE(listing.error);
    EXPECT_EQ(Sorted(listing.names), (std::vector<std::string>{OddName, "Images", "autorun.inf"}));
    const FileStatus film = StatusOf(folder.File(OddName));
    EXPECT_EQ(film.kind, FileKind::File);
    EXPECT_EQ(film.size, 4u);

    fs::create_directory(folder.File("empty"));
    const FolderListing empty = ListFolder(folder.File("empty"));
    EXPECT_FALSE(empty.error);
    EXPECT_TRUE(empty.names.empty());
}

TEST(ListFolder, SaysWhyAFolderCannotBeRead)
{
    TestFolder folder;
    WriteBytes(folder.File("file.txt"), "x");
    const FolderListing missing = ListFolder(folder.File("none"));
    EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(missing.names.empty());
    EXPECT_TRUE(ListFolder(folder.File("file.txt")).error);
}

TEST(RunInFolder, WorksThereAndComesBack)
{
    TestFolder folder;
    fs::create_directory(Under(folder, OddName));
    std::ofstream(Under(folder, OddName + "/pelmo.ini"), std::ios::binary) << "[Global]";
    const std::string before = CurrentFolder();
    std::string inside;
    std::vector<std::string> names;
    EXPECT_FALSE(RunInFolder(folder.File(OddName), [&] {
        inside = CurrentFolder();
        names = ListFolder("").names;
    }));
    EXPECT_TRUE(fs::equivalent(PathOfUtf8(inside), Under(folder, OddName))) << inside;
    EXPECT_EQ(names, std::vector<std::string>{"pelmo.ini"});
    EXPECT_EQ(CurrentFolder(), before);
}

TEST(RunInFolder, ComesBackWhenTheWorkThrows)
{
    TestFolder folder;
    const std::string before = CurrentFolder();
    EXPECT_THROW(RunInFolder(folder.Path(), [] { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_EQ(CurrentFolder(), before);
}

TEST(RunInFolder, DoesNothingWhereNoOneCanGo)
{
    TestFolder folder;
    WriteBytes(folder.File("file.txt"), "x");
    EXPECT_FALSE(WhyNotEnterable(folder.Path()));
    const std::string before = CurrentFolder();
    const std::pair<const char*, std::errc> cases[] = {
        {"none", std::errc::no_such_file_or_directory},
        {"file.txt", std::errc::not_a_directory},
    };
    for (const auto& [name, reason] : cases) {
        EXPECT_EQ(WhyNotEnterable(folder.File(name)), reason) << name;
        bool ran = false;
        EXPECT_EQ(RunInFolder(folder.File(name), [&ran] { ran = true; }), reason) << name;
        EXPECT_FALSE(ran) << name;
        EXPECT_EQ(CurrentFolder(), before) << name;
    }
}

}  // namespace
