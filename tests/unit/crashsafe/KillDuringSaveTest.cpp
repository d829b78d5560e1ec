// A save that is stopped dead (the program killed, the session ended) at any point leaves the
// file whole: the old bytes or the new ones, never a mixture and never a shortened file.

#include "system/AtomicFile.h"
#include "tests/support/TestFolder.h"
#include "tests/unit/crashsafe/FileCallScript.h"
#include "tests/unit/crashsafe/SaveTargets.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes are cut into pieces this small, so that there are kill points inside the data too.
constexpr std::size_t Piece = 16;

// How the child ended: "killed", "saved", or what went wrong.
std::string Outcome(int status)
{
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return "killed";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "saved";
    if (WIFEXITED(status))
        return "save failed";
    return "died of signal " + std::to_string(WTERMSIG(status));
}

// The names in the folder other than the target: what a killed save may leave is its own hidden
// temporary file, at most one.
void ExpectOnlyTemporaryBeside(const TestFolder& folder, const std::string& target,
                               const std::string& at)
{
    int temporaries = 0;
    for (const std::string& name : folder.Names()) {
        if (name == target)
            continue;
        EXPECT_TRUE(IsTemporaryOf(name, target)) << at << ": left " << name;
        ++temporaries;
    }
    EXPECT_LE(temporaries, 1) << at;
}

class KillDuringSave : public ::testing::TestWithParam<SaveTarget> {};

TEST_P(KillDuringSave, BeforeEachSystemCallLeavesTheOldOrTheNewFileWhole)
{
    const SaveTarget& target = GetParam();
    const std::string newBytes = NewBytesOf(target);

    // The calls of an undisturbed save, in order.
    std::vector<FileCall> trace;
    {
        TestFolder folder;
        WriteBytes(folder.File(target.name), target.oldBytes);
        FileCallScript script;
        script.LimitWrites(Piece);
        ASSERT_EQ(target.save(folder.File(target.name)), "");
        trace = script.Trace();
    }
    const auto rename = std::find(trace.begin(), trace.end(), FileCall::Rename);
    ASSERT_NE(rename, trace.end());
    const std::size_t renameCall = static_cast<std::size_t>(rename - trace.begin()) + 1;
    ASSERT_GE(std::count(trace.begin(), trace.end(), FileCall::Write), 2)
        << "no kill point inside the data";

    // Killed just before call k; k one past the last call lets the save finish.
    for (std::size_t k = 1; k <= trace.size() + 1; ++k) {
        const std::string at = k <= trace.size() ? "killed before call " + std::to_string(k) +
                                                       " (" + NameOf(trace[k - 1]) + ")"
                                                 : std::string("not killed");
        TestFolder folder;
        const std::string path = folder.File(target.name);
        WriteBytes(path, target.oldBytes);

        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            FileCallScript script;
            script.LimitWrites(Piece);
            script.KillBefore(static_cast<int>(k));
            _exit(target.save(path).empty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        EXPECT_EQ(Outcome(status), k <= trace.size() ? "killed" : "saved") << at;
        // The rename is the moment the new file takes the old one's place.
        EXPECT_EQ(ReadBytes(path), k <= renameCall ? target.oldBytes : newBytes) << at;
        ExpectOnlyTemporaryBeside(folder, target.name, at);

        // The program started again saves as if nothing had happened.
        EXPECT_EQ(target.save(path), "") << at;
        EXPECT_EQ(ReadBytes(path), newBytes) << at;
    }
}

// Killed at moments picked by the clock rather than by the seam: the real calls, a large file
// going out in real pieces, the kill arriving wherever the child happens to be.
TEST_P(KillDuringSave, AtRandomMomentsLeavesOneOfTheTwoFilesWhole)
{
    const SaveTarget& target = GetParam();
    // Two large versions that differ in every line, each ending in its own tag.
    std::string first;
    std::string second;
    for (int line = 0; line < 20000; ++line) {
        first += "first version, line " + std::to_string(line) + "\r\n";
        second += "second version, line " + std::to_string(line) + "\r\n";
    }
    first += "end of the first\r\n";
    second += "end of the second\r\n";

    std::uint32_t random = 12345;  // the same moments on every run
    for (int round = 0; round < 40; ++round) {
        TestFolder folder;
        const std::string path = folder.File(target.name);
        WriteBytes(path, first);

        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            for (;;) {
                ReplaceFileAtomically(path, second);
                ReplaceFileAtomically(path, first);
            }
        }
        random = random * 1103515245u + 12345u;
        usleep((random >> 8) % 20000);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const std::string at = "round " + std::to_string(round);
        const std::string bytes = ReadBytes(path);
        EXPECT_TRUE(bytes == first || bytes == second)
            << at << ": " << bytes.size() << " bytes, ending "
            << bytes.substr(bytes.size() > 20 ? bytes.size() - 20 : 0);
        ExpectOnlyTemporaryBeside(folder, target.name, at);
    }
}

INSTANTIATE_TEST_SUITE_P(, KillDuringSave, ::testing::Values(CatalogueTarget(), AutorunTarget()),
                         [](const auto& info) {
                             return info.param.name == "pelmo.ini" ? "Catalogue" : "Autorun";
                         });

}  // namespace
