#pragma once
// Preparing a disc folder for a disc: the three content folders, the autorun files of Windows and
// of Linux desktops, and beside them the programs they start.

#include "catalogue/Catalogue.h"
#include "platform/LinuxAutorun.h"

#include <string>
#include <system_error>
#include <vector>

// The file that makes a disc start the launcher when it is inserted in Windows.
inline constexpr const char* AutorunFileName = "autorun.inf";
inline constexpr const char* AutorunText =
    "[AUTORUN]\r\nopen=launcher.exe\r\nicon=launcher.exe\r\n";

struct DiscFolderInit {
    std::string failedFile;  // the file that could not be written, by its name in the disc folder
    std::error_code error;   // why; no error: everything else is in place
    // The disc programs this machine has none of, so none was copied: the disc lacks them.
    std::vector<std::string> missingPrograms;
};

// Makes "Images", "Movies" and "Codecs" in root unless a folder of the same name in any letter
// case is there, writes autorun.inf (atomically, replacing one that is there), writes autorun.sh
// unless one is there in any letter case (the author may have made it their own), and copies the
// disc programs from DiscProgramPlaces() beside them, each unless one is there in any letter case
// or this machine has none, and writes the disc's web page from catalogue unless the page is there
// in any letter case. Stops at the first file that cannot be written. The catalogue is left alone.
DiscFolderInit InitDiscFolder(const std::string& root, const Catalogue& catalogue);

// What the author is told when the disc programs named are missing: what Init did, which are not
// there and how to get them (the package, or the make target that builds each).
std::string MissingProgramsText(const std::vector<std::string>& names);
