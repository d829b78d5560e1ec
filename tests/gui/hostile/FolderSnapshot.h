#pragma once
// Everything a disc folder holds, to show that a run wrote nothing: every entry's kind,
// permissions and modification time, a file's bytes and a link's target. Links are not followed,
// pipes and devices are not read.

#include <map>
#include <string>
#include <vector>

struct EntryState {
    unsigned mode = 0;  // type and permission bits
    long long mtimeSeconds = 0;
    long long mtimeNanoseconds = 0;
    std::string content;  // a file's bytes or a link's target

    bool operator==(const EntryState&) const = default;
};

using FolderSnapshot = std::map<std::string, EntryState>;  // by path below the folder; "." itself

FolderSnapshot TakeSnapshot(const std::string& folder);

// One line for each entry that appeared, vanished or changed; empty when none did.
std::vector<std::string> SnapshotDifferences(const FolderSnapshot& before,
                                             const FolderSnapshot& after);
