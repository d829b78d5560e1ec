#pragma once
// Reading the catalogue file into the model and writing the model back.

#include "catalogue/Catalogue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

// The name under which the launcher reads and writes its catalogue: relative to the current folder.
inline constexpr const char* CatalogueFileName = "./pelmo.ini";

// The largest catalogue file that is read: a thousand times a full one (ten movies with long
// descriptions), and little memory. A larger file is no catalogue.
inline constexpr std::uint64_t MaxCatalogueBytes = 16u << 20;

// "pelmo.ini is too large (N bytes)": what is said of a catalogue file beyond the limit.
std::string TooLargeText(const std::string& path, std::uint64_t size);

// Shows a message to the user (a modal box with one OK button in the program).
using ShowMessageFn = std::function<void(const std::string& text, const std::string& caption)>;

// What loading found in the file besides the catalogue, for a check of the disc to judge.
struct CatalogueReading {
    bool read = false;           // the file's bytes were read
    std::error_code error;       // why not: missing, unreadable, too large ("file too large")
    std::uint64_t size = 0;      // the file's size as found
    bool byteOrderMark = false;  // the bytes begin with UTF-8's byte-order mark
    // [Global] holds any of Entries, Command, Params and Codecs: without them it is no catalogue.
    bool globalKeys = false;
    // A count as the file spells it and as it is read (blanks, a sign, the digits up to the first
    // other character, clamped to 32 bits as the Windows C library does; no digits: 0).
    struct Count {
        std::string text;
        bool digits = false;  // the text has the digits of a number where they are read
        std::int32_t value = 0;
    };
    Count entries;
    Count codecs;
};

// Replaces the whole catalogue with what the file at `path` holds. A missing or unreadable file
// gives the defaults. Range problems, and a file too large to be a catalogue (which gives the
// defaults too), are reported through showMessage. What was found is told in reading, when given.
void LoadCatalogue(Catalogue& catalogue, const std::string& path, const ShowMessageFn& showMessage,
                   CatalogueReading* reading = nullptr);

// A title (or codec name) as a message shows it: readable text on one line, cut after 40
// characters with "...".
std::string ShownTitle(const std::string& title);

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
