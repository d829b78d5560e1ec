#pragma once
// Reading the catalogue file into the model and writing the model back.

#include "catalogue/Catalogue.h"

#include <cstdint>
#include <functional>
#include <string>

// The name under which the launcher reads and writes its catalogue: relative to the current folder.
inline constexpr const char* CatalogueFileName = "./pelmo.ini";

// The largest catalogue file that is read: a thousand times a full one (ten movies with long
// descriptions), and little memory. A larger file is no catalogue.
inline constexpr std::uint64_t MaxCatalogueBytes = 16u << 20;

// "pelmo.ini is too large (N bytes)": what is said of a catalogue file beyond the limit.
std::string TooLargeText(const std::string& path, std::uint64_t size);

// Shows a message to the user (a modal box with one OK button in the program).
using ShowMessageFn = std::function<void(const std::string& text, const std::string& caption)>;

// Replaces the whole catalogue with what the file at `path` holds. A missing or unreadable file
// gives the defaults. Range problems, and a file too large to be a catalogue (which gives the
// defaults too), are reported through showMessage.
void LoadCatalogue(Catalogue& catalogue, const std::string& path, const ShowMessageFn& showMessage);

struct SaveResult {
    bool ok = true;
    std::string reason;  // why the save failed; empty on success
    explicit operator bool() const { return ok; }
};

// Writes the movies, the player, its template and the codec list into the file at `path`, keeping
// every other byte of the file. Codec rows beyond the list are taken out of the file, so that no
// load brings a deleted codec back. Either the whole new file lands or the old one stays as it was.
// A value that would not read back as it is (a line break or a zero byte in it, or more than 8191
// bytes in the file) is refused before anything is written. The reason is one sentence for a
// message box, in UTF-8, naming the file or the movie and field at fault.
SaveResult SaveCatalogue(const Catalogue& catalogue, const std::string& path);
