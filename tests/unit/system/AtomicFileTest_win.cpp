// Reading and replacing files on Windows: binary bytes, replacing an existing file, attributes,
// non-ASCII folders, and every step of a replacement failing, with the reasons other systems give.

#include "system/AtomicFile.h"
#include "system/AtomicFileSteps.h"
#include "tests/support/TestFolder.h"

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// Every byte that text mode would change or stop at.
const std::string Binary = std::string("[Global]\r\nA=1\n\x1A\r\r\nB=\0end\r\n", 24) + "\xFF\xFE";

// The three answers differ in two fields: a file read has exists and no error, a missing one has
// neither, and a folder has both.
TEST(WindowsReadWholeFile, ReadsEveryByteAndTellsMissingFromAFolder)
{
    TestFolder folder;
    WriteBytes(folder.File("pelmo.ini"), Binary);
    const FileContents read = ReadWholeFile(folder.File("pelmo.ini"));
    EXPECT_TRUE(read.exists);
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.bytes, Binary);

    const FileContents missing = ReadWholeFile(folder.File("none.ini"));
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(missing.error);

    fs::create_directory(fs::path(folder.Path()) / "dir.ini");
    const FileContents dir = ReadWholeFile(folder.File("dir.ini"));
    EXPECT_TRUE(dir.exists);
    // The text is compared, not just the code, because it has to read the same as on other
    // systems.
    EXPECT_EQ(dir.error.message(), "Is a directory");
}

// The first save creates the file and the second one replaces it. The second is the harder one
// here: the C runtime's rename refuses a target that exists, so the move has to be one that
// replaces.
TEST(WindowsReplaceFileAtomically, ReplacesAnExistingFileByteForByte)
{
    TestFolder folder;
    const std::string path = folder.File("pelmo.ini");
    ASSERT_FALSE(ReplaceFileAtomically(path, "old"));
    ASSERT_FALSE(ReplaceFileAtomically(path, Binary));
    EXPECT_EQ(ReadBytes(path), Binary);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pelmo.ini"});
}

// Attributes belong to the file, not to its name. A new file moved into place would come up
// visible unless the old file's hidden mark is carried over to it.
TEST(WindowsReplaceFileAtomically, KeepsHiddenAndSystemMarks)
{
    TestFolder folder;
    const std::string path = folder.File("autorun.inf");
    WriteBytes(path, "old");
    const std::wstring wide = fs::path(path).wstring();
    // Set through the system call, since writing the file as above gives it no hidden mark.
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_FALSE(ReplaceFileAtomically(path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(WindowsReplaceFileAtomically, FolderWithNonAsciiNameWorks)
{
    TestFolder folder;
    // UTF-8, as the program's paths are: "Fotos für Oma – 2024"
    const std::string name = "Fotos f\xC3\xBCr Oma \xE2\x80\x93 2024";
    const fs::path wideFolder =
        fs::path(folder.Path()) / fs::path(L"Fotos f\u00FCr Oma \u2013 2024");
    fs::create_directory(wideFolder);
    // Joined as bytes: std::filesystem would take the name for ANSI. The temporary folder is ASCII.
    const std::string path = folder.Path() + "\\" + name + "\\pelmo.ini";
    const std::error_code error = ReplaceFileAtomically(path, Binary);
    ASSERT_FALSE(error) << error.message();
    // Looked up by the wide path. A save that took the bytes for ANSI would fail or land under
    // another name, and reading back by the byte path alone could miss that.
    EXPECT_TRUE(fs::is_regular_file(wideFolder / L"pelmo.ini"));
    const FileContents read = ReadWholeFile(path);
    EXPECT_EQ(read.bytes, Binary);
}

// One save that must be refused: prepare sets the scene in an empty folder and returns the path,
// and reason is the whole message expected.
struct Refusal {
    const char* what;
    std::function<std::string(TestFolder&)> prepare;  // gives the path to save to
    const char* reason;
};

TEST(WindowsReplaceFileAtomically, RefusalsGiveTheReasonsOfOtherSystemsAndKeepTheOldFile)
{
    const Refusal cases[] = {
        {"read-only file",
         [](TestFolder& f) {
             WriteBytes(f.File("pelmo.ini"), "old");
             // A read-only attribute stands in the way of the file itself, not of its folder,
             // where a temporary file could still be created.
             SetFileAttributesW(fs::path(f.File("pelmo.ini")).wstring().c_str(),
                                FILE_ATTRIBUTE_READONLY);
             return f.File("pelmo.ini");
         },
         "Permission denied"},
        {"a folder where the file should be",
         [](TestFolder& f) {
             fs::create_directory(f.File("pelmo.ini"));
             return f.File("pelmo.ini");
         },
         "Is a directory"},
        {"folder missing", [](TestFolder& f) { return f.File("gone") + "\\pelmo.ini"; },
         "No such file or directory"},
        {"a file where the folder should be",
         [](TestFolder& f) {
             WriteBytes(f.File("disc"), "x");
             return f.File("disc") + "\\pelmo.ini";
         },
         "Not a directory"},
    };
    for (const Refusal& c : cases) {
        TestFolder folder;
        const std::string path = c.prepare(folder);
        const std::vector<std::string> before = folder.Names();
        // Noted before the save. Asked afterwards, a file that the save had destroyed would no
        // longer count as one, and the check of its bytes would be skipped.
        const bool wasFile = fs::is_regular_file(path);
        EXPECT_EQ(ReplaceFileAtomically(path, "new").message(), c.reason) << c.what;
        EXPECT_EQ(folder.Names(), before) << c.what;
        if (wasFile) {
            EXPECT_EQ(ReadBytes(path), "old") << c.what;
        }
        // Windows does not delete a file marked read-only, so the mark is taken off for the
        // removal of the folder. Where there is no file at the path the call fails without harm,
        // and its result is ignored.
        SetFileAttributesW(fs::path(path).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// One step of the replacement fails as the system would fail it.
struct StepFailure {
    const char* what;
    int step;  // 0 open, 1 write, 2 flush, 3 close, 4 move
    int error;
    const char* reason;
};

// What the replaced calls below consult. They capture nothing, so the case at hand is passed to
// them through these variables. No step has the number -1, so nothing fails before a case is set.
int failingStep = -1;
int failingError = 0;
// The calls that the failing set passes on to. It must be filled before FailingCalls runs, which
// copies it, and stay filled while that set is in use.
FileReplaceCalls real;

// Behaves like a failing C call when the step is the chosen one: it sets errno and returns -1. For
// the other steps it returns 0 and leaves errno alone.
int Fail(int step)
{
    if (step != failingStep)
        return 0;
    errno = failingError;
    return -1;
}

// Starts as a copy of the real calls and replaces five of them, each with its own step number. At
// the chosen step the real call is not made, except for closing, so a failing open creates no file
// and a failing move leaves the target as it was.
FileReplaceCalls FailingCalls()
{
    FileReplaceCalls calls = real;
    calls.Open = [](const char* path, int flags, mode_t mode) {
        return Fail(0) ? -1 : real.Open(path, flags, mode);
    };
    calls.Write = [](int fd, const void* bytes, size_t count) -> ssize_t {
        return Fail(1) ? -1 : real.Write(fd, bytes, count);
    };
    calls.Fsync = [](int fd) { return Fail(2) ? -1 : real.Fsync(fd); };
    calls.Close = [](int fd) {
        // The descriptor is gone either way, as with a failing close of the C runtime.
        const int closed = real.Close(fd);
        // Asked after the real close, so that errno ends up as the case's error and not as
        // something the real close left behind.
        return Fail(3) ? -1 : closed;
    };
    calls.Rename = [](const char* from, const char* to) {
        return Fail(4) ? -1 : real.Rename(from, to);
    };
    return calls;
}

TEST(WindowsReplaceFileAtomically, AFailingStepIsReportedAndLeavesTheOldFileAlone)
{
    // Steps 0 and 1 come twice with different errors, which shows that the reported reason follows
    // errno and not the step. EROFS and EACCES while opening have to give two different messages.
    const StepFailure cases[] = {
        {"the medium is write-protected", 0, EROFS, "Read-only file system"},
        {"the folder takes no new file", 0, EACCES, "Permission denied"},
        {"the disc is full", 1, ENOSPC, "No space left on device"},
        {"the stick is pulled out while writing", 1, EIO, "Input/output error"},
        {"the data never reaches the medium", 2, EIO, "Input/output error"},
        {"a network share reports late", 3, EIO, "Input/output error"},
        {"the old file is open in another program", 4, EACCES, "Permission denied"},
    };
    real = RealFileReplaceCalls();
    for (const StepFailure& c : cases) {
        TestFolder folder;
        const std::string path = folder.File("pelmo.ini");
        WriteBytes(path, "old");
        failingStep = c.step;
        failingError = c.error;
        // Installed for one save only. The previous calls are put back before the checks, so a
        // failure meant for this case cannot reach anything after it.
        const FileReplaceCalls previous = SetFileReplaceResponder(FailingCalls());
        const std::error_code error = ReplaceFileAtomically(path, Binary);
        SetFileReplaceResponder(previous);
        EXPECT_EQ(error.message(), c.reason) << c.what;
        EXPECT_EQ(ReadBytes(path), "old") << c.what;
        // Also holds for the late steps: when closing or moving fails, the temporary file is
        // already written in full and still has to go.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"pelmo.ini"}) << c.what;
    }
}

// The temporary file goes beside the target: the target's folder, split from the path as bytes
// at either kind of separator.
TEST(WindowsReplaceFileAtomically, SplitsTheTargetsFolderFromItsName)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // A backslash separates here, and a file right below the root keeps it as its folder:
    // "\pelmo.ini" gives "\". With a drive, everything before the last separator is the folder, as
    // in "C:\disc".
    const Case cases[] = {
        {"pelmo.ini", ".", "pelmo.ini"},         {"disc\\pelmo.ini", "disc", "pelmo.ini"},
        {"disc/pelmo.ini", "disc", "pelmo.ini"}, {"C:\\disc\\pelmo.ini", "C:\\disc", "pelmo.ini"},
        {"\\pelmo.ini", "\\", "pelmo.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(atomicfile::ParentFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(atomicfile::FileName(c.path), c.name) << c.path;
    }
}

}  // namespace
