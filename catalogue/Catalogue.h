#pragma once
// The in-memory catalogue of a disc: its movies, its codec installers and the player settings.
// Strings are byte strings as they stand in the catalogue file; nothing here converts,
// trims or re-encodes them.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One movie.
struct CEntry {
    std::string Title;        // caption of its movie button
    std::string Picture;      // cover file name inside "images\"
    std::string Description;  // lines separated by CR LF
    std::string Video;        // video file name inside "movies\"

    bool operator==(const CEntry&) const = default;
};

// One codec installer.
struct Codec {
    std::string Name;        // caption of its codec button
    std::string Executable;  // installer file name inside "codecs\"

    bool operator==(const Codec&) const = default;
};

// Records live on the heap so that a dialog may hold a reference to one while the list changes.
using EntryList = std::vector<std::unique_ptr<CEntry>>;
using CodecList = std::vector<std::unique_ptr<Codec>>;

inline constexpr std::size_t MaxEntries = 10;
inline constexpr std::size_t MaxCodecs = 7;

// Where the catalogue's file names lie on the disc, as Windows spells the folders: a cover's JPG
// in images\, a movie's Video in movies\, a codec's installer in codecs\.
inline constexpr const char* ImagesPrefix = "images\\";
inline constexpr const char* MoviesPrefix = "movies\\";
inline constexpr const char* CodecsPrefix = "codecs\\";

// The catalogue members of the main window. The window derives from this, so the members keep
// their short names there (Entries, Codecs, Command, Params).
struct Catalogue {
    EntryList Entries;    // menu order, at most MaxEntries
    CodecList Codecs;     // button order, at most MaxCodecs
    std::string Command;  // the player program
    std::string Params;   // the player's parameter template, "%s" standing for the movie
};

// A catalogue's contents as plain values, to tell whether it changed since a moment before: two
// catalogues with equal values are saved as the same file.
struct CatalogueValues {
    std::vector<CEntry> entries;
    std::vector<Codec> codecs;
    std::string command;
    std::string params;

    bool operator==(const CatalogueValues&) const = default;
};
CatalogueValues ValuesOf(const Catalogue& catalogue);

// Creates an empty movie at the end of the list and returns it.
CEntry& AppendEntry(EntryList& entries);
// Frees the last movie; the list must not be empty.
void RemoveLastEntry(EntryList& entries);
// Creates an empty codec at the end of the list and returns it.
Codec& AppendCodec(CodecList& codecs);

// Frees every record in list order, then empties the list.
template <class Record>
void ClearList(std::vector<std::unique_ptr<Record>>& list)
{
    for (auto& record : list)
        record.reset();
    list.clear();
}

// prefix followed by name; nothing inserted, removed or examined.
std::string JoinPath(std::string_view prefix, std::string_view name);
