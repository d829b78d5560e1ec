// The kinds of file only POSIX folders hold: symbolic links, followed or not, and pipes, told
// without waiting on them; and a folder that is left for a while is found again under a new name.

#include "system/CurrentDir.h"
#include "system/FileLinks.h"
#include "system/FileStatus.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

TEST(LinkStatus, FollowsLinksOnlyWhenAsked)
{
    TestFolder folder;
    WriteBytes(folder.File("film.avi"), "12345");
    fs::create_directory(folder.File("Movies"));
    fs::create_symlink("film.avi", folder.File("to-film"));
    fs::create_symlink("Movies", folder.File("to-movies"));
    fs::create_symlink("none.avi", folder.File("dangling"));
    fs::create_symlink("loop", folder.File("loop"));
    ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        FileKind followed;
        FileKind entry;
        std::uint64_t size;  // followed
    };
    const Case cases[] = {
        {"to-film", FileKind::File, FileKind::Link, 5},
        {"to-movies", FileKind::Folder, FileKind::Link, 0},
        {"dangling", FileKind::Missing, FileKind::Link, 0},
        {"loop", FileKind::Unreadable, FileKind::Link, 0},
        {"pipe", FileKind::Other, FileKind::Other, 0},
    };
    for (const Case& c : cases) {
        const FileStatus followed = StatusOf(folder.File(c.name));
        EXPECT_EQ(followed.kind, c.followed) << c.name;
        EXPECT_EQ(followed.size, c.size) << c.name;
        EXPECT_EQ(EntryStatusOf(folder.File(c.name)).kind, c.entry) << c.name;
    }
    EXPECT_EQ(StatusOf(folder.File("loop")).error.message(), "Too many levels of symbolic links");
}

TEST(LinkStatus, ComesBackToTheFolderItLeftUnderItsNewName)
{
    TestFolder folder;
    fs::create_directory(folder.File("before"));
    fs::create_directory(folder.File("disc"));
    const std::string outside = CurrentFolder();
    MakeCurrent(folder.File("before"));
    EXPECT_FALSE(RunInFolder(folder.File("disc"),
                             [&] { fs::rename(folder.File("before"), folder.File("after")); }));
    EXPECT_TRUE(fs::equivalent(CurrentFolder(), folder.File("after"))) << CurrentFolder();
    MakeCurrent(outside);
}

// Where a link leads as it says it, and one folder reached two ways as one path: the disc check
// lists followed links by them and finds loops by them.
TEST(LinkStatus, TellsWhereALinkLeadsAndTheFolderReached)
{
    TestFolder folder;
    fs::create_directories(folder.File("Movies/Old"));
    fs::create_symlink("Movies/Old", folder.File("old"));
    fs::create_symlink("..", folder.File("Movies/Old/up"));
    WriteBytes(folder.File("film.avi"), "12345");
    EXPECT_EQ(LinkTarget(folder.File("old")), "Movies/Old");
    EXPECT_EQ(LinkTarget(folder.File("film.avi")), "");
    EXPECT_EQ(CanonicalPath(folder.File("old/up")), CanonicalPath(folder.File("Movies")));
    EXPECT_EQ(CanonicalPath(folder.File("none")), "");
}

// A file that cannot be opened is told from one that can, without waiting on a pipe; a pipe's
// bytes are never read.
TEST(LinkStatus, TellsWhatCannotBeReadAndReadsBytesAtAPlace)
{
    TestFolder folder;
    WriteBytes(folder.File("film.avi"), "0123456789");
    ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(WhyNotReadable(folder.File("film.avi")));
    EXPECT_FALSE(WhyNotReadable(folder.File("pipe")));
    EXPECT_EQ(WhyNotReadable(folder.File("none")), std::errc::no_such_file_or_directory);
    EXPECT_EQ(BytesAt(folder.File("film.avi"), 3, 4), "3456");
    EXPECT_EQ(BytesAt(folder.File("film.avi"), 8, 4), "89");
    EXPECT_EQ(BytesAt(folder.File("film.avi"), 20, 4), "");
    EXPECT_EQ(BytesAt(folder.File("pipe"), 0, 4), "");
}

}  // namespace
