#include "system/FileCopy.h"

#include "system/AtomicFile.h"

#include <filesystem>

#ifdef _WIN32
#include "system/WidePath.h"
#endif

namespace {

// The program's paths are bytes; the system's own form of them.
std::filesystem::path SystemPath(const std::string& path)
{
#ifdef _WIN32
    return std::filesystem::path(WidePath(path));
#else
    return std::filesystem::path(path);
#endif
}

}  // namespace

FileCopy CopyFileOnce(const std::vector<std::string>& places, const std::string& target)
{
    FileCopy copy;
    std::error_code error;
    // Whatever is there, a link to nowhere included, stays: nothing is written through it.
    if (std::filesystem::exists(std::filesystem::symlink_status(SystemPath(target), error))) {
        copy.outcome = CopyOutcome::AlreadyThere;
        return copy;
    }
    for (const std::string& place : places) {
        if (!std::filesystem::is_regular_file(SystemPath(place), error))
            continue;
        copy.source = place;
        const FileContents contents = ReadWholeFile(place);
        copy.error =
            contents.error ? contents.error : ReplaceFileAtomically(target, contents.bytes);
        copy.outcome = copy.error ? CopyOutcome::Failed : CopyOutcome::Copied;
        return copy;
    }
    return copy;
}
