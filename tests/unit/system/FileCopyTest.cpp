/*
 * Tries two ways of bringing a file into a disc's folder. CopyFileOnce takes the first of several
 * places that holds a file and leaves alone whatever is already at the target; CopyIntoFolder
 * copies one picked file and, when the name is taken, compares bytes or offers a numbered name.
 * Both are run in a fresh temporary folder, whose target folder the fixture creates before the
 * test body. The table test writes the source first, lets the row change the scene, then copies
 * and checks outcome, name and folder. Listing the target folder after a failed or cancelled copy
 * is what shows a leftover temporary file.
 */
#include "system/FileCopy.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cctype>
#include <functional>
#include <string_view>

namespace {

// SetUp creates the folder but not the file that Target() names, so the target is free until a
// test fills it. The folder has to be there: a copy into a missing one fails.
class FileCopyTest : public ::testing::Test {
protected:
    TestFolder folder;
    std::string Target() const { return folder.File("disc/launcher.exe"); }
    void SetUp() override { std::filesystem::create_directory(folder.File("disc")); }
};

TEST_F(FileCopyTest, CopiesTheFirstPlaceThatHoldsAFile)
{
    // The length 14 counts the NUL in the middle, 9 bytes before it and 4 after, so a copy that
    // treats the content as text would come out short.
    WriteBytes(folder.File("second.exe"), std::string("MZ second\0copy", 14));
    WriteBytes(folder.File("third.exe"), "MZ third");
    std::filesystem::create_directory(folder.File("a-folder.exe"));
    // The order of the list decides. The missing path and the folder are passed over without
    // leaving an error, the second program is taken, and the third is not used although it would
    // do.
    const FileCopy copy = CopyFileOnce({folder.File("missing.exe"), folder.File("a-folder.exe"),
                                        folder.File("second.exe"), folder.File("third.exe")},
                                       Target());
    EXPECT_EQ(copy.outcome, CopyOutcome::Copied);
    EXPECT_EQ(copy.source, folder.File("second.exe"));
    EXPECT_FALSE(copy.error);
    EXPECT_EQ(ReadBytes(Target()), std::string("MZ second\0copy", 14));
    EXPECT_EQ(FolderNames(folder.File("disc")), std::vector<std::string>{"launcher.exe"});
}

TEST_F(FileCopyTest, LeavesAnExistingFileAlone)
{
    WriteBytes(folder.File("new.exe"), "MZ new");
    WriteBytes(Target(), "MZ the author's own");
    EXPECT_EQ(CopyFileOnce({folder.File("new.exe")}, Target()).outcome, CopyOutcome::AlreadyThere);
    EXPECT_EQ(ReadBytes(Target()), "MZ the author's own");

#ifndef _WIN32  // links need privileges there
    // A dangling link is something there too: it is not written through.
    std::filesystem::remove(Target());
    // Asking whether the target exists follows the link and says no, so the link itself has to be
    // looked at. Writing through it would create nowhere.exe, which the last check rules out.
    std::filesystem::create_symlink(folder.File("nowhere.exe"), Target());
    EXPECT_EQ(CopyFileOnce({folder.File("new.exe")}, Target()).outcome, CopyOutcome::AlreadyThere);
    EXPECT_FALSE(std::filesystem::exists(folder.File("nowhere.exe")));
#endif
}

// An empty list and a list in which no place holds a file come to the same outcome. It is kept
// apart from Failed, which means that a source was found but could not be copied.
TEST_F(FileCopyTest, WritesNothingWithoutAProgram)
{
    EXPECT_EQ(CopyFileOnce({}, Target()).outcome, CopyOutcome::NotAvailable);
    EXPECT_EQ(CopyFileOnce({folder.File("missing.exe")}, Target()).outcome,
              CopyOutcome::NotAvailable);
    EXPECT_TRUE(FolderNames(folder.File("disc")).empty());
}

TEST_F(FileCopyTest, AFailedCopyLeavesNothing)
{
    WriteBytes(folder.File("program.exe"), std::string(100'000, 'x'));
    {
        // The source has 100000 bytes, so the copy breaks off after part of it is written. The
        // block ends the limit's life before the folder is listed.
        const FileSizeLimit limit(50'000);  // a disc that fills up half-way
        const FileCopy copy = CopyFileOnce({folder.File("program.exe")}, Target());
        EXPECT_EQ(copy.outcome, CopyOutcome::Failed);
        EXPECT_TRUE(copy.error);
    }
    EXPECT_TRUE(FolderNames(folder.File("disc")).empty());

    // Here the source is fine and the target's folder is missing, so the outcome is Failed with an
    // error, not NotAvailable.
    const FileCopy intoNothing =
        CopyFileOnce({folder.File("program.exe")}, folder.File("no-such-folder/launcher.exe"));
    EXPECT_EQ(intoNothing.outcome, CopyOutcome::Failed);
    EXPECT_TRUE(intoNothing.error);
}

}  // namespace

// A file the author picked, brought into a folder of the disc.
class IntoFolderTest : public ::testing::Test {
public:
    // Public, because the prepare functions of the table are not members and reach the folder and
    // Disc() through a reference to the test.
    TestFolder folder;
    // Without a name this is the folder Movies itself; with one, the path below it, such as
    // Movies/film.avi.
    std::string Disc(const std::string& name = "") const
    {
        return folder.File("Movies" + (name.empty() ? "" : "/" + name));
    }
    void SetUp() override { std::filesystem::create_directory(Disc()); }
};

// One row of the table. An empty prepare leaves the scene as it is. The name is checked for
// failures too, where it stays the one asked for. folderAfter is compared in order, so "film
// (2).avi" comes before "film.avi", a space sorting before a dot.
struct IntoFolderCase {
    const char* what;
    std::function<void(IntoFolderTest&)> prepare;  // the picked file is Videos/film.avi
    std::string source;                            // relative to the test's folder
    IntoFolder outcome;
    std::string name;                      // the name the catalogue gets (or is offered)
    std::vector<std::string> folderAfter;  // what Movies holds afterwards
};

class IntoFolderTable : public IntoFolderTest,
                        public ::testing::WithParamInterface<IntoFolderCase> {};

TEST_P(IntoFolderTable, CopiesWholeOrNotAtAllAndNeverOverAnotherFile)
{
    const IntoFolderCase& c = GetParam();
#ifndef _WIN32
    // Finds the row by its description, so the text here and in the table must stay the same. The
    // administrator can read a file with no permission bits, and the expected failure would not
    // come.
    if (std::string_view(c.what) == "an unreadable source" && geteuid() == 0)
        GTEST_SKIP() << "the administrator reads every file";
#endif
    // Written before prepare runs, so that a row can empty it or take away its permissions.
    WriteBytes(folder.File("Videos/film.avi"), "the film's bytes");
    // Calling an empty std::function throws, and several rows have none.
    if (c.prepare)
        c.prepare(*this);
    const std::string source = folder.File(c.source);
    // Read before the copy, so a copy that damaged its source would show. Rows that expect another
    // outcome are left out, as their source may be missing, a folder or unreadable.
    const std::string before = c.outcome == IntoFolder::Copied ? ReadBytes(source) : "";
    const IntoFolderCopy copy = CopyIntoFolder(source, Disc(), "film.avi");
    EXPECT_EQ(copy.outcome, c.outcome) << copy.error.message();
    EXPECT_EQ(copy.name, c.name);
    EXPECT_EQ(FolderNames(Disc()), c.folderAfter);
    if (c.outcome == IntoFolder::Copied) {
        EXPECT_EQ(ReadBytes(Disc(c.name)), before);
    }
    if (c.outcome == IntoFolder::Failed) {
        EXPECT_TRUE(copy.error);
    }
}

// clang-format off: one case a line reads better
const IntoFolderCase IntoFolderCases[] = {
    {"a new file", nullptr, "Videos/film.avi", IntoFolder::Copied, "film.avi", {"film.avi"}},
    {"an empty file",
     [](IntoFolderTest& t) { WriteBytes(t.folder.File("Videos/film.avi"), ""); },
     "Videos/film.avi",
     IntoFolder::Copied,
     "film.avi",
     {"film.avi"}},
    {"the same bytes there already",
     [](IntoFolderTest& t) { WriteBytes(t.Disc("film.avi"), "the film's bytes"); },
     "Videos/film.avi",
     IntoFolder::AlreadyThere,
     "film.avi",
     {"film.avi"}},
    {"another file of the name: another name offered",
     [](IntoFolderTest& t) { WriteBytes(t.Disc("film.avi"), "another film"); },
     "Videos/film.avi",
     IntoFolder::NameTaken,
     "film (2).avi",
     {"film.avi"}},
    {"the offered name taken too",
     [](IntoFolderTest& t) {
         // Numbers go up from 2 until a name is free. Both files differ from the source, so
         // film.avi and film (2).avi are passed over and film (3).avi is offered.
         WriteBytes(t.Disc("film.avi"), "another film");
         WriteBytes(t.Disc("film (2).avi"), "a third film");
     },
     "Videos/film.avi",
     IntoFolder::NameTaken,
     "film (3).avi",
     {"film (2).avi", "film.avi"}},
    {"copied before under the offered name",
     [](IntoFolderTest& t) {
         // The numbered file is compared as well, not just film.avi. Its bytes are the source's,
         // so picking the same film again finds the earlier copy and does not offer film (3).avi.
         WriteBytes(t.Disc("film.avi"), "another film");
         WriteBytes(t.Disc("film (2).avi"), "the film's bytes");
     },
     "Videos/film.avi",
     IntoFolder::AlreadyThere,
     "film (2).avi",
     {"film (2).avi", "film.avi"}},
    {"a source inside the folder",
     [](IntoFolderTest& t) { WriteBytes(t.Disc("film.avi"), "the film's bytes"); },
     "Movies/film.avi",
     IntoFolder::AlreadyThere,
     "film.avi",
     {"film.avi"}},
    {"a folder of the name",
     [](IntoFolderTest& t) { std::filesystem::create_directory(t.Disc("film.avi")); },
     "Videos/film.avi",
     IntoFolder::NameTaken,
     "film (2).avi",
     {"film.avi"}},
    {"a missing source", nullptr, "Videos/gone.avi", IntoFolder::Failed, "film.avi", {}},
    {"a folder as source", nullptr, "Videos", IntoFolder::Failed, "film.avi", {}},
#ifndef _WIN32
    {"an unreadable source",
     [](IntoFolderTest& t) { chmod(t.folder.File("Videos/film.avi").c_str(), 0); },
     "Videos/film.avi",
     IntoFolder::Failed,
     "film.avi",
     {}},
#endif
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, IntoFolderTable, ::testing::ValuesIn(IntoFolderCases),
                         [](const ::testing::TestParamInfo<IntoFolderCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "a new file" becomes "a_new_file". Descriptions must
                             // still differ after this, since a test name may be used only once.
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(IntoFolderTest, ACancelledCopyLeavesNothing)
{
    // 3 << 20 is 3145728 bytes, and progress is told after each 1 << 20 of them, so a full copy
    // makes three calls.
    const std::string big(3 << 20, 'v');  // three parts
    WriteBytes(folder.File("Videos/big.avi"), big);
    std::vector<std::uint64_t> told;
    const IntoFolderCopy copy = CopyIntoFolder(folder.File("Videos/big.avi"), Disc(), "big.avi",
                                               [&told](std::uint64_t copied, std::uint64_t size) {
                                                   EXPECT_EQ(size, 3u << 20);
                                                   told.push_back(copied);
                                                   // Returning false cancels. After the first part told
                                                   // holds one entry and the copy goes on; after the
                                                   // second it holds two, and the copy stops before the
                                                   // third.
                                                   return told.size() < 2;
                                               });
    EXPECT_EQ(copy.outcome, IntoFolder::Cancelled);
    EXPECT_EQ(told, (std::vector<std::uint64_t>{1 << 20, 2 << 20}));
    EXPECT_TRUE(FolderNames(Disc()).empty()) << "no temporary file left";

    // Left to run, the same copy tells each part and lands whole.
    told.clear();
    // Copies to the same name again. A leftover of the cancelled copy under that name would change
    // this outcome.
    EXPECT_EQ(CopyIntoFolder(folder.File("Videos/big.avi"), Disc(), "big.avi",
                             [&told](std::uint64_t copied, std::uint64_t) {
                                 told.push_back(copied);
                                 return true;
                             })
                  .outcome,
              IntoFolder::Copied);
    EXPECT_EQ(told, (std::vector<std::uint64_t>{1 << 20, 2 << 20, 3 << 20}));
    EXPECT_EQ(ReadBytes(Disc("big.avi")), big);
}

TEST_F(IntoFolderTest, AFullDiskLeavesNothing)
{
    WriteBytes(folder.File("Videos/big.avi"), std::string(3 << 20, 'v'));
    {
        // The limit equals one part of the three, so the copy gets some way before a write fails.
        // That makes it a failure with bytes already on the disk, and they have to be removed.
        const FileSizeLimit full(1 << 20);
        const IntoFolderCopy copy =
            CopyIntoFolder(folder.File("Videos/big.avi"), Disc(), "big.avi");
        EXPECT_EQ(copy.outcome, IntoFolder::Failed);
        EXPECT_EQ(copy.error, std::errc::file_too_large) << copy.error.message();
    }
    EXPECT_TRUE(FolderNames(Disc()).empty()) << "no part of the copy left";
}
