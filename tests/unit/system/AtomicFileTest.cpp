// Reading a whole file and replacing it atomically: what lands, what is kept, what is reported.

#include "system/AtomicFile.h"
#include "system/AtomicFileSteps.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolder.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The type bits are masked off, so what is left compares directly with a chmod value, and the
// set-id and sticky bits are kept. stat follows links. A failed stat marks the test as failed but
// does not stop it: the zeroed status then gives 0.
mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// A missing file is not an error: exists is false and error stays empty, so a caller can start
// from nothing. A path that is there but cannot be read sets error instead.
TEST(ReadWholeFile, TellsMissingFromUnreadable)
{
    TestFolder folder;
    const FileContents missing = ReadWholeFile(folder.File("none.ini"));
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(missing.error);

    const FileContents folderRead = ReadWholeFile(folder.Path());
    EXPECT_EQ(folderRead.error, std::errc::is_a_directory);
    EXPECT_TRUE(folderRead.bytes.empty());

    // A pipe where the file should be would never end: it is refused without waiting.
    ASSERT_EQ(mkfifo(folder.File("pipe.ini").c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(folder.File("pipe.ini")).error, std::errc::invalid_argument);

    // The length 5 keeps the NUL in the string, where the bare literal would end after "a". With
    // 200000 more bytes the file is 200005 long, so a reader that stops at a NUL, changes line
    // ends or takes only one small block is caught.
    const std::string bytes = std::string("a\0b\r\n", 5) + std::string(200000, 'z');
    WriteBytes(folder.File("big.ini"), bytes);
    const FileContents read = ReadWholeFile(folder.File("big.ini"));
    EXPECT_TRUE(read.exists);
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.bytes, bytes);
}

// Under the umask 022 an ordinary new file gets 0666 less 022, which is 0644. A temporary file
// created private as 0600 and moved into place unchanged would fail here.
TEST(ReplaceFileAtomically, NewFileGetsTheUsualPermissions)
{
    TestFolder folder;
    // The umask belongs to the whole process, so it is put back straight after the call and before
    // the ASSERT, which may leave the test early.
    const mode_t previous = umask(022);
    const std::error_code error = ReplaceFileAtomically(folder.File("pelmo.ini"), "[S]\r\nk=v\r\n");
    umask(previous);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(ReadBytes(folder.File("pelmo.ini")), "[S]\r\nk=v\r\n");
    EXPECT_EQ(ModeOf(folder.File("pelmo.ini")), 0644u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pelmo.ini"});
}

TEST(ReplaceFileAtomically, KeepsThePermissionBitsOfTheOldFile)
{
    TestFolder folder;
    const std::string path = folder.File("pelmo.ini");
    // Each mode is tried against a umask that would spoil it: 0666 less 077 would be 0600, yet
    // 0666 is expected. The bits therefore have to be set on the new file explicitly, not left to
    // its creation. 0600 shows the other direction, that nothing is added.
    for (const mode_t mode : {0600u, 0640u, 0666u, 0604u}) {
        WriteBytes(path, "old");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        const mode_t previous = umask(077);  // must not strip bits the old file had
        const std::error_code error = ReplaceFileAtomically(path, "new");
        umask(previous);
        ASSERT_FALSE(error) << error.message();
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(ModeOf(path), mode);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pelmo.ini"});
}

// Moving a new file onto a link would replace the link itself. The links have to be followed to
// the real file first, and the replacement made there.
TEST(ReplaceFileAtomically, WritesThroughSymbolicLinks)
{
    TestFolder folder;
    fs::create_directory(folder.File("real"));
    WriteBytes(folder.File("real/pelmo.ini"), "old");
    // A relative link counts from the folder the link lies in, not from the process's current
    // folder. The second link is absolute and leads to the first, so both kinds are followed in
    // one save: chained.ini, relative.ini, real/pelmo.ini.
    fs::create_symlink("real/pelmo.ini", folder.File("relative.ini"));
    fs::create_symlink(folder.File("relative.ini"), folder.File("chained.ini"));

    ASSERT_FALSE(ReplaceFileAtomically(folder.File("chained.ini"), "new"));
    EXPECT_TRUE(fs::is_symlink(folder.File("chained.ini")));
    EXPECT_TRUE(fs::is_symlink(folder.File("relative.ini")));
    EXPECT_EQ(ReadBytes(folder.File("real/pelmo.ini")), "new");
    // The listing is of the real file's folder, where the temporary file of this save would lie if
    // it were left over.
    EXPECT_EQ(FolderNames(folder.File("real")), std::vector<std::string>{"pelmo.ini"});

    // A link to a file that is not there yet creates that file.
    fs::create_symlink("real/later.ini", folder.File("dangling.ini"));
    ASSERT_FALSE(ReplaceFileAtomically(folder.File("dangling.ini"), "created"));
    EXPECT_TRUE(fs::is_symlink(folder.File("dangling.ini")));
    EXPECT_EQ(ReadBytes(folder.File("real/later.ini")), "created");

    // A link to itself never reaches a file, so following links has to end with an error and not
    // go round forever.
    fs::create_symlink("loop.ini", folder.File("loop.ini"));
    EXPECT_EQ(ReplaceFileAtomically(folder.File("loop.ini"), "x"),
              std::errc::too_many_symbolic_link_levels);
}

// One way for a save to fail. prepare sets the scene in an empty folder and returns the path to
// save to; expected is a portable condition, which the returned error code is compared with.
struct FailureCase {
    const char* what;
    std::function<std::string(TestFolder&)> prepare;  // gives the path to write
    std::errc expected;
};

TEST(ReplaceFileAtomically, FailuresAreReportedAndLeaveNothingBehind)
{
    const FailureCase cases[] = {
        {"read-only file",
         [](TestFolder& folder) {
             // Moving a file into place needs write permission on the folder only, and this folder
             // has it. The refusal therefore has to come from looking at the old file's own
             // permission.
             WriteBytes(folder.File("pelmo.ini"), "old");
             chmod(folder.File("pelmo.ini").c_str(), 0444);
             return folder.File("pelmo.ini");
         },
         std::errc::permission_denied},
        {"folder that does not exist",
         [](TestFolder& folder) { return folder.File("missing/pelmo.ini"); },
         std::errc::no_such_file_or_directory},
        {"a file where the folder should be",
         [](TestFolder& folder) {
             WriteBytes(folder.File("disc"), "not a folder");
             return folder.File("disc/pelmo.ini");
         },
         std::errc::not_a_directory},
        {"a folder where the file should be",
         [](TestFolder& folder) {
             fs::create_directory(folder.File("pelmo.ini"));
             return folder.File("pelmo.ini");
         },
         std::errc::is_a_directory},
    };
    for (const FailureCase& c : cases) {
        TestFolder folder;
        const std::string path = c.prepare(folder);
        // Taken after prepare, so the list holds the scene itself. Anything more after the failed
        // save is a leftover, anything less is a loss.
        const std::vector<std::string> before = folder.Names();
        // Only the read-only case has old bytes to compare. The other cases have a folder or
        // nothing at the path, and the list of names covers them.
        const std::string oldBytes = fs::is_regular_file(path) ? ReadBytes(path) : "";
        EXPECT_EQ(ReplaceFileAtomically(path, "new bytes"), c.expected) << c.what;
        EXPECT_EQ(folder.Names(), before) << c.what;
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(ReadBytes(path), oldBytes) << c.what;
        }
    }
}

TEST(ReplaceFileAtomically, WriteFailingHalfWayKeepsTheOldFileWhole)
{
    TestFolder folder;
    const std::string path = folder.File("pelmo.ini");
    const std::string oldBytes = "[Global]\r\nEntries=1\r\n";
    WriteBytes(path, oldBytes);
    // Declared outside the block so that the result outlives the limit: the checks and the reading
    // back below run after the limit object is gone.
    std::error_code error;
    {
        FileSizeLimit limit(4096);
        // 100000 bytes against a limit of 4096: the write starts and then fails, which is the
        // moment when a file rewritten in place would already have lost its old content.
        error = ReplaceFileAtomically(path, std::string(100000, 'x'));
    }
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(ReadBytes(path), oldBytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pelmo.ini"});
}

// A folder that takes no new files: a file that may be written is rewritten where it stands; a
// read-only one is reported.
TEST(ReplaceFileAtomically, ReadOnlyFolderSavesInPlaceOrIsReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the administrator may write into a read-only folder";
    TestFolder folder;
    const std::string path = folder.File("pelmo.ini");
    // Longer than what replaces it, so a rewrite in place that forgets to cut the file would leave
    // "new and longer".
    WriteBytes(path, "old and longer");
    // Without the folder's write bit no temporary file can be created beside the target, while the
    // file itself can still be opened for writing. That leaves the rewrite in place as the only
    // way.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
    EXPECT_FALSE(ReplaceFileAtomically(path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");

    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::error_code error = ReplaceFileAtomically(path, "newer");
    // The folder gets its write bit back before the checks, since nothing in a read-only folder
    // can be removed.
    chmod(folder.Path().c_str(), 0755);
    EXPECT_EQ(error, std::errc::permission_denied);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pelmo.ini"});
}

// The temporary file goes beside the target: the target's folder, split from the path as bytes.
TEST(ReplaceFileAtomically, SplitsTheTargetsFolderFromItsName)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // A bare name lies in ".", and a file right below the root keeps "/" as its folder instead of
    // an empty string. Doubled separators do not stay on the folder: "disc//pelmo.ini" gives
    // "disc".
    const Case cases[] = {
        {"pelmo.ini", ".", "pelmo.ini"},
        {"disc/pelmo.ini", "disc", "pelmo.ini"},
        {"/pelmo.ini", "/", "pelmo.ini"},
        {"disc//pelmo.ini", "disc", "pelmo.ini"},
        {"/media/disc/pelmo.ini", "/media/disc", "pelmo.ini"},
        {"disc\\pelmo.ini", ".", "disc\\pelmo.ini"},  // a backslash is part of a name here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(atomicfile::ParentFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(atomicfile::FileName(c.path), c.name) << c.path;
    }
}

}  // namespace

namespace {

// A replacement written piece by piece: the new file lies beside the target under the given
// prefix while it is written, takes the target's place and bits on Commit, and goes when dropped.
TEST(FileReplacement, WritesPieceByPieceAndLeavesNothingWhenDropped)
{
    TestFolder folder;
    const std::string target = folder.File("disc.iso");
    WriteBytes(target, "old image");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    {
        // Begun but never committed: the end of the block destroys it, and that alone has to
        // remove the new file.
        FileReplacement dropped;
        ASSERT_FALSE(dropped.Begin(target, ".image-"));
        // rfind with position 0 looks only at the start of the name, so a result of 0 means that
        // the name begins with the prefix.
        EXPECT_EQ(fs::path(dropped.NewPath()).filename().string().rfind(".image-", 0), 0u);
        EXPECT_EQ(folder.Names().size(), 2u);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"disc.iso"});
    EXPECT_EQ(ReadBytes(target), "old image");

    FileReplacement replacement;
    ASSERT_FALSE(replacement.Begin(target, ".image-"));
    // The pieces go straight to the open descriptor, one write each, and must add up to "new
    // image" without a NUL between them.
    for (const char* piece : {"new ", "image"})
        ASSERT_EQ(write(replacement.Descriptor(), piece, std::strlen(piece)),
                  static_cast<ssize_t>(std::strlen(piece)));
    EXPECT_EQ(ReadBytes(target), "old image") << "the old file stands until the commit";
    ASSERT_FALSE(replacement.Commit());
    EXPECT_EQ(ReadBytes(target), "new image");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"disc.iso"});
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // The bits are those set on the old file before Begin, carried over to the new file.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

}  // namespace
