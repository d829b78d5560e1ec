// Any bytes as a disc's pelmo.ini. Loading must not crash or read past a buffer, must keep to
// the model's limits and must give the same model every time. The profile reader on its own
// must give back the very bytes it read when nothing is changed.

#include "catalogue/CatalogueFile.h"
#include "catalogue/ProfileFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

bool SameRecords(const auto& a, const auto& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(*a[i] == *b[i]))
            return false;
    }
    return true;
}

bool SameModel(const Catalogue& a, const Catalogue& b)
{
    return SameRecords(a.Entries, b.Entries) && SameRecords(a.Codecs, b.Codecs) &&
           a.Command == b.Command && a.Params == b.Params;
}

void CheckFieldLengths(const Catalogue& catalogue)
{
    // Every value is cut where Windows cuts it; unescaping a description never makes it longer.
    for (const auto& entry : catalogue.Entries) {
        FUZZ_REQUIRE(entry->Title.size() <= ProfileFile::MaxValueLength);
        FUZZ_REQUIRE(entry->Picture.size() <= ProfileFile::MaxValueLength);
        FUZZ_REQUIRE(entry->Video.size() <= ProfileFile::MaxValueLength);
        FUZZ_REQUIRE(entry->Description.size() <= ProfileFile::MaxValueLength);
    }
    for (const auto& codec : catalogue.Codecs) {
        FUZZ_REQUIRE(codec->Name.size() <= ProfileFile::MaxValueLength);
        FUZZ_REQUIRE(codec->Executable.size() <= ProfileFile::MaxValueLength);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = FuzzFolder::Instance().Write("pelmo.ini", bytes);

    std::vector<std::pair<std::string, std::string>> messages;
    Catalogue first;
    LoadCatalogue(first, path, [&](const std::string& text, const std::string& caption) {
        messages.emplace_back(text, caption);
    });
    FUZZ_REQUIRE(first.Entries.size() <= MaxEntries);
    FUZZ_REQUIRE(first.Codecs.size() <= MaxCodecs);
    CheckFieldLengths(first);
    // The only complaint loading makes is the one about the number of movies, and only once.
    FUZZ_REQUIRE(messages.size() <= 1);
    for (const auto& [text, caption] : messages) {
        FUZZ_REQUIRE(text == "Global -> Entries must be in range 0..10");
        FUZZ_REQUIRE(caption == "Error");
    }

    // A second load replaces whatever the model held before.
    Catalogue second;
    AppendEntry(second.Entries).Title = "left over";
    AppendCodec(second.Codecs).Name = "left over";
    second.Command = "left over";
    LoadCatalogue(second, path, nullptr);
    FUZZ_REQUIRE(SameModel(first, second));

    // Unchanged, the reader's file writes back as it was read, a UTF-16 one too.
    const ProfileFile file{std::string(bytes)};
    FUZZ_REQUIRE(file.FileBytes() == bytes);
    FUZZ_REQUIRE(!file.IsChanged());
    return 0;
}
