#include "platform/InitDiscFolder.h"

#include "platform/DiscPath.h"
#include "platform/DiscPrograms.h"
#include "system/AtomicFile.h"
#include "system/CurrentDir.h"
#include "system/FileCopy.h"
#include "system/FileStatus.h"

namespace {

// A name in root; an empty root is the current folder.
std::string Below(const std::string& root, const std::string& name)
{
    return root.empty() ? name : root + "/" + name;
}

}  // namespace

DiscFolderInit InitDiscFolder(const std::string& root)
{
    // A folder of the same name in another letter case is the same folder on a disc.
    for (const char* folder : {"Images", "Movies", "Codecs"}) {
        const std::string existing = FindEntryIgnoringCase(root, folder);
        if (existing.empty() || StatusOf(Below(root, existing)).kind != FileKind::Folder)
            MakeFolder(Below(root, folder));
    }

    // Written beside the old file and renamed over it, so a failure never leaves half a file.
    if (const std::error_code error =
            ReplaceFileAtomically(Below(root, AutorunFileName), AutorunText))
        return {AutorunFileName, error};

    // Some desktops match the name in any letter case: a second file would be a second autorun.
    if (FindEntryIgnoringCase(root, LinuxAutorunFileName).empty()) {
        if (const std::error_code error = ReplaceFileAtomically(Below(root, LinuxAutorunFileName),
                                                                LinuxAutorunText, NewFile::Program))
            return {LinuxAutorunFileName, error};
    }

    // The autorun files start these from the disc: a copy of each goes beside them, the Linux
    // one executable, as Linux desktops start only such files.
    const struct {
        const char* name;
        NewFile kind;
    } programs[] = {{WindowsProgramName, NewFile::Document}, {LinuxProgramName, NewFile::Program}};
    for (const auto& program : programs) {
        const FileCopy copy = CopyFileOnce(DiscProgramPlaces(program.name),
                                           ResolveDiscPath(root, program.name), program.kind);
        if (copy.outcome == CopyOutcome::Failed)
            return {program.name, copy.error};
    }
    return {};
}
