/*
 * Records the state of a folder tree and compares two such records. TakeSnapshot starts Walk at
 * the folder itself, and Walk fills one shared map as it descends, keyed by path relative to the
 * root. SnapshotDifferences then matches two maps by key.
 */
#include "tests/gui/hostile/FolderSnapshot.h"

#include <fstream>
#include <iterator>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives empty text, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string LinkTarget(const std::string& path)
{
    std::string target(4096, '\0');
    // readlink() adds no terminating null; its return value alone tells how much of the buffer
    // counts.
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    target.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return target;
}

void Walk(const std::string& root, const std::string& relative, FolderSnapshot& snapshot)
{
    const std::string path = relative == "." ? root : root + '/' + relative;
    struct stat status {};
    // lstat() describes a link itself, so a link to a folder is not a directory here and cannot
    // lead the walk into a loop. An entry it cannot examine is left out.
    if (::lstat(path.c_str(), &status) != 0)
        return;
    EntryState& entry = snapshot[relative];
    entry.mode = status.st_mode;
    entry.mtimeSeconds = status.st_mtim.tv_sec;
    entry.mtimeNanoseconds = status.st_mtim.tv_nsec;
    if (S_ISREG(status.st_mode))
        entry.content = ReadFile(path);
    else if (S_ISLNK(status.st_mode))
        entry.content = LinkTarget(path);
    if (!S_ISDIR(status.st_mode))
        return;

    // A folder that cannot be opened keeps its own entry, but nothing below it is recorded.
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            Walk(root, relative == "." ? name : relative + '/' + name, snapshot);
    }
    ::closedir(dir);
}

}  // namespace

FolderSnapshot TakeSnapshot(const std::string& folder)
{
    FolderSnapshot snapshot;
    Walk(folder, ".", snapshot);
    return snapshot;
}

std::vector<std::string> SnapshotDifferences(const FolderSnapshot& before,
                                             const FolderSnapshot& after)
{
    std::vector<std::string> differences;
    // Each path gives at most one line, and content comes first: a file with new bytes and a new
    // time is reported only as "content changed".
    for (const auto& [path, state] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            differences.push_back("removed: " + path);
        else if (found->second.content != state.content)
            differences.push_back("content changed: " + path);
        else if (!(found->second == state))
            differences.push_back("mode or time changed: " + path);
    }
    for (const auto& [path, state] : after) {
        if (!before.count(path))
            differences.push_back("added: " + path);
    }
    return differences;
}
