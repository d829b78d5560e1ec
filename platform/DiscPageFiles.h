#pragma once
// The disc's web page as files of a disc folder: the page made from the catalogue, its folder's
// fixed files (the style, the script, the artwork, carried in the program), and writing them.

#include "catalogue/Catalogue.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

struct DiscPageFile {
    std::string path;  // relative to the disc folder, '/' between components, as the disc spells it
    std::string bytes;  // what it holds
};

// The page and its folder's files as the catalogue makes them now in the disc folder root ("" for
// the current folder): names found as the launcher finds them on the disc. The page comes first.
std::vector<DiscPageFile> DiscPageFiles(const std::string& root, const Catalogue& catalogue);

// One of the page folder's fixed files by its name (DiscPageFolderFiles); empty for another name.
std::string_view DiscPageFolderFile(std::string_view name);

struct DiscPageWrite {
    std::string failedFile;  // the file that could not be written, relative to the disc folder
    std::error_code error;   // why; no error: the page and its folder are in place
};

// Writes the page and its folder into root, each file replaced whole or not at all, the folder
// made when it is not there in any letter case.
DiscPageWrite WriteDiscPage(const std::string& root, const Catalogue& catalogue);
