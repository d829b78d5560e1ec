#include "system/FileCopy.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class FileCopyTest : public ::testing::Test {
protected:
    TestFolder folder;
    std::string Target() const { return folder.File("disc/launcher.exe"); }
    void SetUp() override { std::filesystem::create_directory(folder.File("disc")); }
};

TEST_F(FileCopyTest, CopiesTheFirstPlaceThatHoldsAFile)
{
    WriteBytes(folder.File("second.exe"), std::string("MZ second\0copy", 14));
    WriteBytes(folder.File("third.exe"), "MZ third");
    std::filesystem::create_directory(folder.File("a-folder.exe"));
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
    std::filesystem::create_symlink(folder.File("nowhere.exe"), Target());
    EXPECT_EQ(CopyFileOnce({folder.File("new.exe")}, Target()).outcome, CopyOutcome::AlreadyThere);
    EXPECT_FALSE(std::filesystem::exists(folder.File("nowhere.exe")));
#endif
}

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
        const FileSizeLimit limit(50'000);  // a disc that fills up half-way
        const FileCopy copy = CopyFileOnce({folder.File("program.exe")}, Target());
        EXPECT_EQ(copy.outcome, CopyOutcome::Failed);
        EXPECT_TRUE(copy.error);
    }
    EXPECT_TRUE(FolderNames(folder.File("disc")).empty());

    const FileCopy intoNothing =
        CopyFileOnce({folder.File("program.exe")}, folder.File("no-such-folder/launcher.exe"));
    EXPECT_EQ(intoNothing.outcome, CopyOutcome::Failed);
    EXPECT_TRUE(intoNothing.error);
}

}  // namespace
