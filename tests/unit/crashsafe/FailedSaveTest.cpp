// A save whose system call fails at any step reports why, keeps the old file as it was and
// leaves nothing beside it; a call that is only interrupted or cut short does not fail the save.

#include "tests/support/TestFolder.h"
#include "tests/unit/crashsafe/FileCallScript.h"
#include "tests/unit/crashsafe/SaveTargets.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// Writes go out in pieces this small, so a failing write can come after some data went out.
constexpr std::size_t Piece = 16;

struct Failure {
    FileCall call;
    int nth;  // the nth call of that kind fails
    int error;
};

std::string Describe(const Failure& failure)
{
    return NameOf(failure.call) + " #" + std::to_string(failure.nth) + " fails with " +
           std::strerror(failure.error);
}

// One failure a row, with why it happens beside it.
// clang-format off
const std::vector<Failure> Failures = {
    {FileCall::Open, 1, EACCES},    // the folder is not writable (and no file there yet)
    {FileCall::Open, 1, EROFS},     // a pressed disc, a locked memory card
    {FileCall::Open, 1, ENOSPC},    // no room even for the name
    {FileCall::Open, 1, EMFILE},
    {FileCall::Fchmod, 1, EPERM},   // a file system that keeps no permission bits
    {FileCall::Write, 1, ENOSPC},   // full before the first byte
    {FileCall::Write, 3, ENOSPC},   // full half-way
    {FileCall::Write, 2, EDQUOT},
    {FileCall::Write, 4, EIO},      // the stick pulled out
    {FileCall::Write, 2, EFBIG},
    {FileCall::Fsync, 1, EIO},      // the data never reached the medium
    {FileCall::Fsync, 1, ENOSPC},   // delayed allocation finds no room
    {FileCall::Close, 1, EIO},      // network file systems report late
    {FileCall::Close, 1, EDQUOT},
    {FileCall::Rename, 1, EACCES},
    {FileCall::Rename, 1, EBUSY},
    {FileCall::Rename, 1, EIO},
};
// clang-format on

class FailedSave : public ::testing::TestWithParam<SaveTarget> {};

TEST_P(FailedSave, ReportsTheReasonAndKeepsTheOldFileWhole)
{
    const SaveTarget& target = GetParam();
    for (const Failure& failure : Failures) {
        if (failure.call == FileCall::Open && failure.error == EACCES)
            continue;  // a folder that takes no new files: the old file is saved in place
        TestFolder folder;
        const std::string path = folder.File(target.name);
        WriteBytes(path, target.oldBytes);
        std::string reason;
        {
            FileCallScript script;
            script.LimitWrites(Piece);
            script.FailAt(failure.call, failure.nth, failure.error);
            reason = target.save(path);
        }
        EXPECT_THAT(reason, HasSubstr(std::strerror(failure.error))) << Describe(failure);
        EXPECT_EQ(ReadBytes(path), target.oldBytes) << Describe(failure);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{target.name}) << Describe(failure);
    }
}

TEST_P(FailedSave, OnANewFileLeavesNoFileAtAll)
{
    const SaveTarget& target = GetParam();
    for (const Failure& failure : Failures) {
        if (failure.call == FileCall::Fchmod)
            continue;  // a new file keeps the permissions it was created with
        TestFolder folder;
        std::string reason;
        {
            FileCallScript script;
            script.LimitWrites(Piece);
            script.FailAt(failure.call, failure.nth, failure.error);
            reason = target.save(folder.File(target.name));
        }
        EXPECT_THAT(reason, HasSubstr(std::strerror(failure.error))) << Describe(failure);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{}) << Describe(failure);
    }
}

TEST_P(FailedSave, InterruptedOrShortCallsStillSaveEveryByte)
{
    const SaveTarget& target = GetParam();
    const std::string newBytes = NewBytesOf(target);
    const std::vector<Failure> harmless = {
        {FileCall::Write, 1, EINTR},  // a signal before any data went out
        {FileCall::Write, 5, EINTR},  // and half-way
        {FileCall::Open, 1, EEXIST},  // another save's temporary file has the name
    };
    for (const Failure& failure : harmless) {
        TestFolder folder;
        const std::string path = folder.File(target.name);
        WriteBytes(path, target.oldBytes);
        std::string reason;
        {
            FileCallScript script;
            script.LimitWrites(3);
            script.FailAt(failure.call, failure.nth, failure.error);
            reason = target.save(path);
        }
        EXPECT_EQ(reason, "") << Describe(failure);
        EXPECT_EQ(ReadBytes(path), newBytes) << Describe(failure);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{target.name}) << Describe(failure);
    }
}

INSTANTIATE_TEST_SUITE_P(, FailedSave, ::testing::Values(CatalogueTarget(), AutorunTarget()),
                         [](const auto& info) {
                             return info.param.name == "pelmo.ini" ? "Catalogue" : "Autorun";
                         });

}  // namespace
