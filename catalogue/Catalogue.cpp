/*
 * Adds and removes the catalogue's heap-held records, copies a catalogue into plain values for
 * comparison, and joins path parts.
 */
#include "catalogue/Catalogue.h"

#include <cassert>

CEntry& AppendEntry(EntryList& entries)
{
    entries.push_back(std::make_unique<CEntry>());
    return *entries.back();
}

void RemoveLastEntry(EntryList& entries)
{
    assert(!entries.empty());
    // Builds with NDEBUG drop the assert, and pop_back on an empty vector is undefined, so this
    // test must stay.
    if (!entries.empty())
        entries.pop_back();
}

Codec& AppendCodec(CodecList& codecs)
{
    codecs.push_back(std::make_unique<Codec>());
    return *codecs.back();
}

CatalogueValues ValuesOf(const Catalogue& catalogue)
{
    CatalogueValues values;
    // Copies the records, not their pointers: comparing unique_ptrs would compare addresses, so
    // equal catalogues would differ.
    for (const auto& entry : catalogue.Entries)
        values.entries.push_back(*entry);
    for (const auto& codec : catalogue.Codecs)
        values.codecs.push_back(*codec);
    values.command = catalogue.Command;
    values.params = catalogue.Params;
    return values;
}

// The prefix must bring its own separator: "images\" and "a.jpg" give "images\a.jpg".
std::string JoinPath(std::string_view prefix, std::string_view name)
{
    std::string path;
    path.reserve(prefix.size() + name.size());
    path.append(prefix);
    path.append(name);
    return path;
}
