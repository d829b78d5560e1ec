#pragma once
// Preparing a disc folder for a disc: the three content folders, the autorun file, and beside it
// the Windows program that autorun file starts.

#include <string>
#include <system_error>

// The file that makes a disc start the launcher when it is inserted.
inline constexpr const char* AutorunFileName = "autorun.inf";
inline constexpr const char* AutorunText =
    "[AUTORUN]\r\nopen=launcher.exe\r\nicon=launcher.exe\r\n";

struct DiscFolderInit {
    std::string failedFile;  // the file that could not be written, by its name in the disc folder
    std::error_code error;   // why; no error: everything is in place
};

// Makes "Images", "Movies" and "Codecs" in root unless a folder of the same name in any letter
// case is there, writes autorun.inf (atomically, replacing one that is there) and copies the
// Windows program from WindowsProgramPlaces() beside it, unless one is there in any letter case or
// this machine has none. Stops at the first file that cannot be written. The catalogue is left
// alone.
DiscFolderInit InitDiscFolder(const std::string& root);
