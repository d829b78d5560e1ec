#include "catalogue/CatalogueFile.h"

#include "catalogue/DescriptionText.h"
#include "catalogue/ProfileFile.h"
#include "system/AtomicFile.h"
#include "system/DiscEncoding.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view Global = "Global";

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atol as the Windows C library does it: blanks skipped, an optional sign, decimal digits up to
// the first other byte, no digits giving 0. long is 32 bits there, and a number beyond its range
// gives the nearest end of the range.
CatalogueReading::Count ParseCount(std::string text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    constexpr std::int64_t Beyond = std::int64_t{INT32_MAX} + 2;  // past both ends once signed
    std::int64_t magnitude = 0;
    const std::size_t first = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), Beyond);
    const std::int64_t value = negative ? -magnitude : magnitude;
    CatalogueReading::Count count;
    count.digits = i > first;
    count.value = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    count.text = std::move(text);
    return count;
}

std::string Numbered(std::string_view name, long number)
{
    return std::string(name) + std::to_string(number);
}

void Report(const ShowMessageFn& showMessage, const std::string& text, const std::string& caption)
{
    if (showMessage)
        showMessage(text, caption);
}

// One key that saving writes, with what to call it in a message.
struct Write {
    std::string section;
    std::string key;
    std::string value;
    std::string owner;  // "the player program", "movie 2 (\"Alien\")"
    std::string field;  // empty for the player settings, else "title", "description", ...
};

}  // namespace

std::string ShownTitle(const std::string& title)
{
    constexpr std::size_t MaxCharacters = 40;
    const std::string text = DiscBytesToUtf8(title);
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool startsCharacter = (byte & 0xC0) != 0x80;
        if (startsCharacter && ++characters > MaxCharacters) {
            shown += "...";
            break;
        }
        shown.push_back(byte < 0x20 ? ' ' : text[i]);
    }
    return shown;
}

namespace {

std::string MovieName(std::size_t number, const CEntry& entry)
{
    std::string name = "movie " + std::to_string(number);
    if (!entry.Title.empty())
        name += " (\"" + ShownTitle(entry.Title) + "\")";
    return name;
}

std::string CodecName(std::size_t number, const Codec& codec)
{
    std::string name = "codec " + std::to_string(number);
    if (!codec.Name.empty())
        name += " (\"" + ShownTitle(codec.Name) + "\")";
    return name;
}

std::vector<Write> WritesInOrder(const Catalogue& catalogue)
{
    std::vector<Write> writes;
    const std::string global(Global);
    writes.push_back(
        {global, "Entries", std::to_string(catalogue.Entries.size()), "the number of movies", ""});
    writes.push_back({global, "Command", catalogue.Command, "the player program", ""});
    writes.push_back({global, "Params", catalogue.Params, "the player's parameter template", ""});
    // The keys that loading reads the codec list from.
    writes.push_back(
        {global, "Codecs", std::to_string(catalogue.Codecs.size()), "the number of codecs", ""});
    for (std::size_t j = 0; j < catalogue.Codecs.size(); ++j) {
        const Codec& codec = *catalogue.Codecs[j];
        const std::string codecName = CodecName(j + 1, codec);
        writes.push_back(
            {global, Numbered("Codec", static_cast<long>(j)), codec.Name, codecName, "name"});
        writes.push_back({global, Numbered("CodecExe", static_cast<long>(j)), codec.Executable,
                          codecName, "installer file name"});
    }
    for (std::size_t i = 0; i < catalogue.Entries.size(); ++i) {
        const CEntry& entry = *catalogue.Entries[i];
        const std::string section = Numbered("Section", static_cast<long>(i + 1));
        const std::string movie = MovieName(i + 1, entry);
        writes.push_back({section, "Title", entry.Title, movie, "title"});
        writes.push_back({section, "JPG", entry.Picture, movie, "picture file name"});
        writes.push_back({section, "Video", entry.Video, movie, "video file name"});
        writes.push_back(
            {section, "Description", EscapeDescription(entry.Description), movie, "description"});
    }
    return writes;
}

// Codec rows beyond the new list: rows that a later load would read again if the count grew, by
// hand or by another program, are taken out.
void RemoveStaleCodecRows(ProfileFile& file, std::size_t codecs)
{
    std::vector<std::string> names;
    for (std::size_t j = codecs; j < MaxCodecs; ++j) {
        names.push_back(Numbered("Codec", static_cast<long>(j)));
        names.push_back(Numbered("CodecExe", static_cast<long>(j)));
    }
    const std::vector<std::string_view> keys(names.begin(), names.end());
    file.Remove(Global, keys);
}

// Why a value cannot be saved so that it reads back as it is, or nothing when it can.
std::optional<std::string> RefusalOf(const Write& write, const ProfileFile& file)
{
    const std::string subject = write.field.empty() ? "it" : "its " + write.field;
    std::string problem;
    if (!ProfileFile::IsStorableValue(write.value)) {
        problem =
            subject + " holds a line break or a zero byte, which the catalogue file cannot hold";
    } else if (const std::size_t length = file.StoredLength(write.value);
               length > ProfileFile::MaxValueLength) {
        problem = subject + " takes " + std::to_string(length) +
                  " bytes in the catalogue file, more than the " +
                  std::to_string(ProfileFile::MaxValueLength) + " that can be read back";
    } else {
        return std::nullopt;
    }
    return "Cannot save " + write.owner + ": " + problem + ". Nothing was saved.";
}

SaveResult Failure(std::string reason) { return SaveResult{false, std::move(reason)}; }

}  // namespace

void LoadCatalogue(Catalogue& catalogue, const std::string& path, const ShowMessageFn& showMessage,
                   CatalogueReading* reading)
{
    ClearList(catalogue.Entries);
    ClearList(catalogue.Codecs);

    // A file that cannot be read reads like a missing one: every value takes its default.
    FileContents contents = ReadWholeFile(path, MaxCatalogueBytes);
    if (contents.error == std::errc::file_too_large)
        Report(showMessage, TooLargeText(path, contents.size), "Error");
    CatalogueReading found;
    found.read = contents.exists && !contents.error;
    found.error = contents.exists || contents.error
                      ? contents.error
                      : std::make_error_code(std::errc::no_such_file_or_directory);
    found.size = contents.size;
    found.byteOrderMark = found.read && contents.bytes.starts_with("\xEF\xBB\xBF");
    const ProfileFile file(contents.error ? std::string() : std::move(contents.bytes));
    // Get gives the default for a missing section and a missing key alike; two different
    // defaults tell a present key from an absent one.
    for (const char* key : {"Entries", "Command", "Params", "Codecs"}) {
        if (file.Get(Global, key, "\x01") != "\x01" || file.Get(Global, key, "\x02") != "\x02")
            found.globalKeys = true;
    }
    found.entries = ParseCount(file.Get(Global, "Entries", "0"));
    found.codecs = ParseCount(file.Get(Global, "Codecs", "0"));

    std::int32_t movies = found.entries.value;
    if (movies > static_cast<std::int32_t>(MaxEntries) || movies < 0) {
        Report(showMessage, "Global -> Entries must be in range 0..10", "Error");
        movies = movies < 0 ? 0 : static_cast<std::int32_t>(MaxEntries);
    }

    catalogue.Command = file.Get(Global, "Command", "0");
    catalogue.Params = file.Get(Global, "Params", "0");

    for (std::int32_t i = 1; i <= movies; ++i) {
        const std::string section = Numbered("SECTION", i);
        CEntry& entry = AppendEntry(catalogue.Entries);
        entry.Title = file.Get(section, "Title", "<Unknown>");
        entry.Picture = file.Get(section, "JPG", "");
        entry.Video = file.Get(section, "Video", "");
        entry.Description = UnescapeDescription(file.Get(section, "Description", ""));
    }

    const std::int32_t codecs = found.codecs.value;
    for (std::int32_t j = 0; j < codecs && j < static_cast<std::int32_t>(MaxCodecs); ++j) {
        Codec& codec = AppendCodec(catalogue.Codecs);
        codec.Name = file.Get(Global, Numbered("Codec", j), "");
        codec.Executable = file.Get(Global, Numbered("CodecExe", j), "");
    }
    if (reading)
        *reading = std::move(found);
}

std::string TooLargeText(const std::string& path, std::uint64_t size)
{
    const std::size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name + " is too large (" + std::to_string(size) + " bytes)";
}

SaveResult SaveCatalogue(const Catalogue& catalogue, const std::string& path)
{
    const std::vector<Write> writes = WritesInOrder(catalogue);

    // Keys the launcher does not write (old movie sections, anything added by hand)
    // are kept as the file holds them now.
    FileContents contents = ReadWholeFile(path, MaxCatalogueBytes);
    if (contents.error)
        return Failure("Cannot read " + path + ": " + contents.error.message());

    // Checked against the file: a UTF-16 file holds the text, which may take more bytes.
    ProfileFile file(std::move(contents.bytes));
    for (const Write& write : writes) {
        if (auto refusal = RefusalOf(write, file))
            return Failure(*refusal);
    }
    for (const Write& write : writes) {
        if (!file.Set(write.section, write.key, write.value))
            return Failure("Cannot save " + write.owner + ". Nothing was saved.");
    }
    RemoveStaleCodecRows(file, catalogue.Codecs.size());

    // A file that would not change is not written: a read-only disc holding the same catalogue
    // saves without a complaint.
    if (contents.exists && !file.IsChanged())
        return {};
    const std::string bytes = std::move(file).FileBytes();
    if (const std::error_code error = ReplaceFileAtomically(path, bytes))
        return Failure("Cannot write " + path + ": " + error.message());
    return {};
}
