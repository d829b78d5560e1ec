#include "platform/InitDiscFolder.h"

#include "platform/DiscPath.h"
#include "platform/WindowsProgram.h"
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

    // autorun.inf starts launcher.exe from the disc: a copy of the Windows program goes beside it.
    const FileCopy copy =
        CopyFileOnce(WindowsProgramPlaces(), ResolveDiscPath(root, WindowsProgramName));
    if (copy.outcome == CopyOutcome::Failed)
        return {WindowsProgramName, copy.error};
    return {};
}
