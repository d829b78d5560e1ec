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
    if (!entries.empty())
        entries.pop_back();
}

Codec& AppendCodec(CodecList& codecs)
{
    codecs.push_back(std::make_unique<Codec>());
    return *codecs.back();
}

std::string JoinPath(std::string_view prefix, std::string_view name)
{
    std::string path;
    path.reserve(prefix.size() + name.size());
    path.append(prefix);
    path.append(name);
    return path;
}
