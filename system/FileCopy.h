#pragma once
// Putting a program file onto the disc folder once: the first copy found is copied, an existing
// file is never replaced.

#include "system/AtomicFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

enum class CopyOutcome {
    Copied,        // target made from source
    AlreadyThere,  // target existed: nothing read or written
    NotAvailable,  // none of the places holds a file: nothing written
    Failed,        // source could not be read or target not written: nothing left at target
};

struct FileCopy {
    CopyOutcome outcome = CopyOutcome::NotAvailable;
    std::string source;  // the place copied from, when one was found
    std::error_code error;
};

// Copies the first of `places` that is a regular file to `target`, unless something is at
// `target` already. The copy lands whole or not at all, as a new file of the kind given.
FileCopy CopyFileOnce(const std::vector<std::string>& places, const std::string& target,
                      NewFile newFile = NewFile::Document);

// Bringing a file the author picked into a folder of the disc: copied whole or not at all, never
// over another file.
enum class IntoFolder {
    Copied,        // a new file `name` in the folder holds the source's bytes
    AlreadyThere,  // `name` is the source itself, or a file of the same bytes: nothing written
    NameTaken,     // another file has the name: nothing written; `name` is a free one to offer
    Cancelled,     // progress said stop: nothing left behind
    Failed,        // the source could not be read or the copy not written: nothing left behind
};

struct IntoFolderCopy {
    IntoFolder outcome = IntoFolder::Failed;
    std::string name;  // the file's name in the folder (see IntoFolder)
    std::error_code error;
    std::uint64_t size = 0;  // the source's size
};

// Copies the regular file source into folder as name. progress is told the bytes copied of size
// after each part and stops the copy by answering false. A free name for NameTaken is the name
// with " (2)", " (3)", ... before its extension; a file of that name with the same bytes counts as
// AlreadyThere.
IntoFolderCopy CopyIntoFolder(
    const std::string& source, const std::string& folder, const std::string& name,
    const std::function<bool(std::uint64_t copied, std::uint64_t size)>& progress = {});
