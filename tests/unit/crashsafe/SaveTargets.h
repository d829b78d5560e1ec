#pragma once
// The two files the launcher replaces on a disc: the catalogue (saved from edit mode) and
// autorun.inf (written by Init). Each with the bytes it has before and the bytes a save puts there.

#include <functional>
#include <ostream>
#include <string>

struct SaveTarget {
    std::string name;      // the file's name in the disc folder
    std::string oldBytes;  // what the disc holds before the save
    // Saves into the file at path; the reason of a failure, or empty text.
    std::function<std::string(const std::string& path)> save;
};

// The catalogue with two movies and a codec, saved after one movie was renamed and a third one
// added.
SaveTarget CatalogueTarget();
// An autorun.inf from an older version of the disc, written anew by Init.
SaveTarget AutorunTarget();

// The bytes the target's save writes over its old bytes, found by saving once for real.
std::string NewBytesOf(const SaveTarget& target);

// Whether name is what a replacement of target calls its temporary file: hidden, beside it.
bool IsTemporaryOf(const std::string& name, const std::string& target);

inline void PrintTo(const SaveTarget& target, std::ostream* out) { *out << target.name; }
