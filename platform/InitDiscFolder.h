#pragma once
// Preparing a disc folder for a disc: the three content folders, the autorun files of Windows and
// of Linux desktops, and beside them the programs they start.

#include "platform/LinuxAutorun.h"

#include <string>
#include <system_error>

// The file that makes a disc start the launcher when it is inserted in Windows.
inline constexpr const char* AutorunFileName = "autorun.inf";
inline constexpr const char* AutorunText =
    "[AUTORUN]\r\nopen=launcher.exe\r\nicon=launcher.exe\r\n";

struct DiscFolderInit {
    std::string failedFile;  // the file that could not be written, by its name in the disc folder
    std::error_code error;   // why; no error: everything is in place
};

// Makes "Images", "Movies" and "Codecs" in root unless a folder of the same name in any letter
// case is there, writes autorun.inf (atomically, replacing one that is there), writes autorun.sh
// unless one is there in any letter case (the author may have made it their own), and copies the
// disc programs from DiscProgramPlaces() beside them, each unless one is there in any letter case
// or this machine has none. Stops at the first file that cannot be written. The catalogue is left
// alone.
DiscFolderInit InitDiscFolder(const std::string& root);
