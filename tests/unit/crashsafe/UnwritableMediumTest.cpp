// Saving onto a medium that takes no writes: a read-only file, a read-only folder, a full file
// system. The save fails with the system's reason and the old file stays as it was.
//
// Permission bits do not stop the administrator, who runs these tests in CI. A real read-only or
// full file system is then a small tmpfs mounted on the test's folder; where mounting is not
// allowed, the same error comes through the file seam instead.

#include "tests/support/TestFolder.h"
#include "tests/unit/crashsafe/FileCallScript.h"
#include "tests/unit/crashsafe/SaveTargets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

bool MountTmpfs(const TestFolder& folder, const char* size)
{
    const std::string options = std::string("size=") + size + ",mode=0755";
    return mount("tmpfs", folder.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) ==
           0;
}

// Fills the file system until not one more byte fits.
void Fill(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    close(fd);
}

// How a test makes the medium refuse: "mount", "permissions" or "file seam".
struct Refusal {
    std::string route;
    int error;
    std::unique_ptr<FileCallScript> seam;  // only for the "file seam" route
};

Refusal SeamRefusal(FileCall call, int error)
{
    Refusal refusal{"file seam", error, std::make_unique<FileCallScript>()};
    refusal.seam->FailAt(call, 1, error);
    return refusal;
}

// The folder becomes read-only with the old file (if any) in it.
Refusal MakeReadOnlyFolder(const TestFolder& folder, const SaveTarget& target, bool withOldFile)
{
    if (geteuid() != 0) {
        if (withOldFile)
            WriteBytes(folder.File(target.name), target.oldBytes);
        chmod(folder.Path().c_str(), 0555);
        return {"permissions", EACCES, nullptr};
    }
    if (MountTmpfs(folder, "64k")) {
        if (withOldFile)
            WriteBytes(folder.File(target.name), target.oldBytes);
        if (mount(nullptr, folder.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
            return {"mount", EROFS, nullptr};
        umount2(folder.Path().c_str(), MNT_DETACH);
    }
    if (withOldFile)
        WriteBytes(folder.File(target.name), target.oldBytes);
    return SeamRefusal(FileCall::Open, EROFS);
}

// The old file on a file system with no room left.
Refusal MakeFullFileSystem(const TestFolder& folder, const SaveTarget& target)
{
    if (MountTmpfs(folder, "64k")) {
        WriteBytes(folder.File(target.name), target.oldBytes);
        Fill(folder.File("filler"));
        return {"mount", ENOSPC, nullptr};
    }
    WriteBytes(folder.File(target.name), target.oldBytes);
    WriteBytes(folder.File("filler"), "f");
    return SeamRefusal(FileCall::Write, ENOSPC);
}

class UnwritableMedium : public ::testing::TestWithParam<SaveTarget> {};

TEST_P(UnwritableMedium, ReadOnlyFileIsRefusedWithItsReason)
{
    const SaveTarget& target = GetParam();
    TestFolder folder;
    const std::string path = folder.File(target.name);
    WriteBytes(path, target.oldBytes);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);

    EXPECT_THAT(target.save(path), HasSubstr(std::strerror(EACCES)));
    EXPECT_EQ(ReadBytes(path), target.oldBytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{target.name});
}

TEST_P(UnwritableMedium, ReadOnlyFolderIsRefusedWithItsReason)
{
    const SaveTarget& target = GetParam();
    for (const bool withOldFile : {true, false}) {
        TestFolder folder;
        const std::string path = folder.File(target.name);
        const Refusal refusal = MakeReadOnlyFolder(folder, target, withOldFile);
        const std::string at = refusal.route + (withOldFile ? ", old file there" : ", no file yet");
        if (refusal.route == "permissions" && withOldFile) {
            // The file itself can still be written: it is saved in place (below).
            chmod(folder.Path().c_str(), 0755);
            continue;
        }

        EXPECT_THAT(target.save(path), HasSubstr(std::strerror(refusal.error))) << at;
        if (withOldFile) {
            EXPECT_EQ(ReadBytes(path), target.oldBytes) << at;
            EXPECT_EQ(folder.Names(), std::vector<std::string>{target.name}) << at;
        } else {
            EXPECT_EQ(folder.Names(), std::vector<std::string>{}) << at;
        }
        chmod(folder.Path().c_str(), 0755);
    }
}

TEST_P(UnwritableMedium, FullFileSystemIsRefusedWithItsReason)
{
    const SaveTarget& target = GetParam();
    TestFolder folder;
    const std::string path = folder.File(target.name);
    const Refusal refusal = MakeFullFileSystem(folder, target);

    EXPECT_THAT(target.save(path), HasSubstr(std::strerror(ENOSPC))) << refusal.route;
    EXPECT_EQ(ReadBytes(path), target.oldBytes) << refusal.route;
    std::vector<std::string> names = {"filler", target.name};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folder.Names(), names) << refusal.route;
}

// A folder that takes no new files, with a catalogue in it that may be written: the save goes
// into the file where it stands. Through the file seam for the administrator, whom permission bits
// do not stop, and through real permissions for anybody else.
TEST_P(UnwritableMedium, WritableFileInAFolderThatRefusesNewFilesIsSavedInPlace)
{
    const SaveTarget& target = GetParam();
    const std::string newBytes = NewBytesOf(target);
    for (const bool throughSeam : {true, false}) {
        if (!throughSeam && geteuid() == 0)
            continue;
        TestFolder folder;
        const std::string path = folder.File(target.name);
        WriteBytes(path, target.oldBytes);
        std::unique_ptr<FileCallScript> seam;
        if (throughSeam) {
            seam = std::make_unique<FileCallScript>();
            seam->FailAt(FileCall::Open, 1, EACCES);
        } else {
            ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
        }
        const std::string at = throughSeam ? "file seam" : "permissions";

        EXPECT_EQ(target.save(path), "") << at;
        chmod(folder.Path().c_str(), 0755);
        EXPECT_EQ(ReadBytes(path), newBytes) << at;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{target.name}) << at;
        if (seam) {
            const std::vector<FileCall>& trace = seam->Trace();
            EXPECT_NE(std::find(trace.begin(), trace.end(), FileCall::Ftruncate), trace.end())
                << "cut to the new length";
        }
    }
}

// Killed before any call of an in-place save, the file holds the new bytes up to some point and
// the old ones after it (the old file, a part-written one, the new one with the old tail), or
// the new file.
TEST_P(UnwritableMedium, InPlaceSaveKilledAtAnyStepLeavesNewBytesOverOldOnes)
{
    const SaveTarget& target = GetParam();
    const std::string newBytes = NewBytesOf(target);
    auto partWritten = [&](const std::string& bytes) {
        for (std::size_t m = 0; m <= newBytes.size(); ++m) {
            const std::string tail = m < target.oldBytes.size() ? target.oldBytes.substr(m) : "";
            if (bytes == newBytes.substr(0, m) + tail)
                return true;
        }
        return false;
    };
    std::size_t calls = 0;
    {
        TestFolder folder;
        WriteBytes(folder.File(target.name), target.oldBytes);
        FileCallScript script;
        script.FailAt(FileCall::Open, 1, EACCES);
        script.LimitWrites(16);
        ASSERT_EQ(target.save(folder.File(target.name)), "");
        calls = script.Trace().size();
    }
    for (std::size_t k = 1; k <= calls; ++k) {
        TestFolder folder;
        const std::string path = folder.File(target.name);
        WriteBytes(path, target.oldBytes);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileCallScript script;
            script.FailAt(FileCall::Open, 1, EACCES);
            script.LimitWrites(16);
            script.KillBefore(static_cast<int>(k));
            _exit(target.save(path).empty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "killed before call " << k;
        const std::string left = ReadBytes(path);
        EXPECT_TRUE(left == newBytes || partWritten(left)) << "killed before call " << k;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{target.name});
    }
}

INSTANTIATE_TEST_SUITE_P(, UnwritableMedium, ::testing::Values(CatalogueTarget(), AutorunTarget()),
                         [](const auto& info) {
                             return info.param.name == "pelmo.ini" ? "Catalogue" : "Autorun";
                         });

}  // namespace
