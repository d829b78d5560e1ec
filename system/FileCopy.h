#pragma once
// Putting a program file onto the disc folder once: the first copy found is copied, an existing
// file is never replaced.

#include "system/AtomicFile.h"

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
