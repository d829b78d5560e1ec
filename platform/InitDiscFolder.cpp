#include "platform/InitDiscFolder.h"

#include "catalogue/DiscPage.h"
#include "platform/DiscPageFiles.h"
#include "platform/DiscPath.h"
#include "platform/DiscPrograms.h"
#include "platform/DiscStartFiles.h"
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

DiscFolderInit InitDiscFolder(const std::string& root, const Catalogue& catalogue)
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
        return {AutorunFileName, error, {}};

    // Some desktops match the name in any letter case: a second file would be a second autorun.
    if (FindEntryIgnoringCase(root, LinuxAutorunFileName).empty()) {
        if (const std::error_code error = ReplaceFileAtomically(Below(root, LinuxAutorunFileName),
                                                                LinuxAutorunText, NewFile::Program))
            return {LinuxAutorunFileName, error, {}};
    }

    // The autorun files start these from the disc: a copy of each goes beside them, the Linux
    // one executable, as Linux desktops start only such files.
    const struct {
        const char* name;
        NewFile kind;
    } programs[] = {{WindowsProgramName, NewFile::Document}, {LinuxProgramName, NewFile::Program}};
    DiscFolderInit init;
    for (const auto& program : programs) {
        const FileCopy copy = CopyFileOnce(DiscProgramPlaces(program.name),
                                           ResolveDiscPath(root, program.name), program.kind);
        if (copy.outcome == CopyOutcome::Failed)
            return {program.name, copy.error, {}};
        if (copy.outcome == CopyOutcome::NotAvailable)
            init.missingPrograms.push_back(program.name);
    }

    // Save makes the page anew; a page that is there is the author's last save's, or their own.
    if (FindEntryIgnoringCase(root, DiscPageFileName).empty()) {
        const DiscPageWrite page = WriteDiscPage(root, catalogue);
        if (page.error)
            return {page.failedFile, page.error, {}};
    }
    return init;
}

std::string MissingProgramsText(const std::vector<std::string>& names)
{
    std::string programs;
    std::string builds;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const char* separator = i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        programs += separator + names[i];
        const DiscStartFile* file = FindStartFile(names[i]);
        builds += separator + std::string("\"make ") + (file ? file->build : "") + "\"";
    }
    const bool one = names.size() == 1;
    return "Init made the folders and the autorun files, but this computer has no " + programs +
           " to put on the disc: " + (one ? "it starts" : "they start") +
           " the launcher for the disc's viewers. Install the package " LAUNCHER_PACKAGE_NAME
           ", which has " +
           (one ? "it" : "them") + ", or build " + (one ? "it" : "them") +
           " from the sources with " + builds + "; then press Init again.";
}
