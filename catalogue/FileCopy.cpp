/*
 * Copies the first regular file among several places to a target that does not exist yet.
 */
#include "catalogue/FileCopy.h"

#include "catalogue/AtomicFile.h"

#include <sys/stat.h>

FileCopy CopyFileOnce(const std::vector<std::string>& places, const std::string& target)
{
    FileCopy copy;
    struct stat status {};
    // lstat does not follow links, so even a dangling link counts as already there.
    if (lstat(target.c_str(), &status) == 0) {
        copy.outcome = CopyOutcome::AlreadyThere;
        return copy;
    }
    for (const std::string& place : places) {
        if (stat(place.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        copy.source = place;
        // A failure here ends the search; later places are not tried.
        const FileContents contents = ReadWholeFile(place);
        copy.error =
            contents.error ? contents.error : ReplaceFileAtomically(target, contents.bytes);
        copy.outcome = copy.error ? CopyOutcome::Failed : CopyOutcome::Copied;
        return copy;
    }
    return copy;
}
