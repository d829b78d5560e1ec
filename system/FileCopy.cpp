#include "system/FileCopy.h"

#include "system/AtomicFile.h"
#include "system/FileStatus.h"

FileCopy CopyFileOnce(const std::vector<std::string>& places, const std::string& target,
                      NewFile newFile)
{
    FileCopy copy;
    // Whatever is there, a link to nowhere included, stays: nothing is written through it.
    const FileKind there = EntryStatusOf(target).kind;
    if (there != FileKind::Missing && there != FileKind::Unreadable) {
        copy.outcome = CopyOutcome::AlreadyThere;
        return copy;
    }
    for (const std::string& place : places) {
        if (StatusOf(place).kind != FileKind::File)
            continue;
        copy.source = place;
        const FileContents contents = ReadWholeFile(place);
        copy.error = contents.error ? contents.error
                                    : ReplaceFileAtomically(target, contents.bytes, newFile);
        copy.outcome = copy.error ? CopyOutcome::Failed : CopyOutcome::Copied;
        return copy;
    }
    return copy;
}
