// The writer: any file as the old pelmo.ini, any edits of the model, then a save. A save either
// refuses (only for a value the file cannot hold) and leaves the old file as it was, or writes a
// file that loads back as the edited model while every line it had no reason to touch is still
// there byte for byte.
//
// Input: the old file (a FuzzedDataProvider random-length string: a backslash doubles, a lone
// backslash ends it), then the edits drawn from the rest.

#include "catalogue/CatalogueFile.h"
#include "catalogue/DescriptionText.h"
#include "catalogue/ProfileFile.h"
#include "system/AtomicFile.h"
#include "system/DiscEncoding.h"
#include "system/Unicode.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

constexpr std::string_view Utf16Mark = "\xFF\xFE";

struct Line {
    std::string text;
    std::string end;
};

// Lines end in CR LF, LF or CR alone, as the reader splits them.
std::vector<Line> SplitLines(std::string_view bytes)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t stop = bytes.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(bytes.substr(start)), ""});
            break;
        }
        const bool crlf = bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n';
        lines.push_back({std::string(bytes.substr(start, stop - start)),
                         std::string(bytes.substr(stop, crlf ? 2 : 1))});
        start = stop + (crlf ? 2 : 1);
    }
    return lines;
}

// The file's text: a UTF-16 file is compared as the text it holds.
std::string TextOf(std::string_view bytes)
{
    if (bytes.substr(0, Utf16Mark.size()) == Utf16Mark)
        return Utf16LeToText(bytes.substr(Utf16Mark.size()));
    return std::string(bytes);
}

// The part of a key line that a new value must not change: everything up to its first '='.
std::string_view KeyPart(std::string_view text)
{
    const std::size_t equals = text.find('=');
    return equals == std::string_view::npos ? std::string_view() : text.substr(0, equals + 1);
}

// A line of a key "Codec<digit>" or "CodecExe<digit>", in any letter case.
bool IsCodecRow(std::string_view text)
{
    std::string key(KeyPart(text));
    if (key.empty())
        return false;
    key.pop_back();
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t'))
        key.erase(0, 1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
        key.pop_back();
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key.size() >= 6 && std::isdigit(static_cast<unsigned char>(key.back())) &&
           (key.substr(0, key.size() - 1) == "codec" ||
            key.substr(0, key.size() - 1) == "codecexe");
}

// Walks the old lines and the new ones side by side. A new line that is not the old one is
// either the old key line with a new value (same text up to '=', same line end) or an inserted
// line; an old last line without a line end may have gained one, and a lone CR before a removed
// line may have become CR LF.
void CheckUntouchedLines(std::string_view before, std::string_view after, std::size_t writes)
{
    const std::vector<Line> old = SplitLines(TextOf(before));
    const std::vector<Line> now = SplitLines(TextOf(after));
    std::size_t i = 0;
    std::size_t replaced = 0;
    std::size_t inserted = 0;
    std::size_t removed = 0;
    for (std::size_t j = 0; j < now.size(); ++j) {
        // Codec rows beyond the saved list are taken out.
        while (i < old.size() && IsCodecRow(old[i].text) &&
               !(old[i].text == now[j].text && old[i].end == now[j].end) &&
               KeyPart(old[i].text) != KeyPart(now[j].text)) {
            ++i;
            ++removed;
        }
        if (i < old.size()) {
            const bool lastWithoutEnd = i + 1 == old.size() && old[i].end.empty();
            // A lone CR before a removed codec row becomes CR LF when a blank line that ends in
            // LF comes after the row: the two line ends would otherwise read back as one.
            const bool crBeforeRemoved = old[i].end == "\r" && now[j].end == "\r\n" &&
                                         i + 1 < old.size() && IsCodecRow(old[i + 1].text);
            const bool sameEnd = old[i].end == now[j].end || lastWithoutEnd || crBeforeRemoved;
            if (old[i].text == now[j].text && sameEnd) {
                ++i;
                continue;
            }
            const std::string_view key = KeyPart(old[i].text);
            const bool keyBeforeNul = !key.empty() && key.find('\0') == std::string_view::npos;
            if (keyBeforeNul && KeyPart(now[j].text) == key && sameEnd) {
                ++i;
                ++replaced;
                continue;
            }
        }
        ++inserted;
    }
    while (i < old.size() && IsCodecRow(old[i].text)) {
        ++i;
        ++removed;
    }
    FUZZ_REQUIRE(i == old.size());  // every old line was found, in order, or was a codec row
    FUZZ_REQUIRE(replaced <= writes);
    FUZZ_REQUIRE(inserted <= 2 * writes);  // a key line, or a section header and its first key
}

// The value as the next load gives it: a UTF-16 file holds the text the bytes stand for.
std::string ReadBack(const std::string& value, bool utf16)
{
    return utf16 ? DiscBytesToUtf8(value) : value;
}

// Whether the value reads back whole: no line break or zero byte, and not longer than a value
// can be once read (in a UTF-16 file: the text it stands for).
bool Storable(const std::string& value, bool utf16)
{
    return ProfileFile::IsStorableValue(value) &&
           ReadBack(value, utf16).size() <= ProfileFile::MaxValueLength;
}

bool ModelStorable(const Catalogue& model, bool utf16)
{
    bool storable = Storable(model.Command, utf16) && Storable(model.Params, utf16);
    for (const auto& codec : model.Codecs)
        storable = storable && Storable(codec->Name, utf16) && Storable(codec->Executable, utf16);
    for (const auto& entry : model.Entries) {
        storable = storable && Storable(entry->Title, utf16) && Storable(entry->Picture, utf16) &&
                   Storable(entry->Video, utf16) &&
                   Storable(EscapeDescription(entry->Description), utf16);
    }
    return storable;
}

void Edit(Catalogue& model, FuzzedDataProvider& in)
{
    const int edits = in.ConsumeIntegralInRange(0, 16);
    for (int n = 0; n < edits && in.remaining_bytes() > 0; ++n) {
        const int kind = in.ConsumeIntegralInRange(0, 10);
        if (kind == 8) {
            if (model.Codecs.size() < MaxCodecs)
                AppendCodec(model.Codecs);
            continue;
        }
        if (kind == 9) {
            if (!model.Codecs.empty())
                model.Codecs.pop_back();
            continue;
        }
        if (kind == 10) {
            if (!model.Codecs.empty()) {
                Codec& codec = *model.Codecs[in.ConsumeIntegralInRange<std::size_t>(
                    0, model.Codecs.size() - 1)];
                (in.ConsumeBool() ? codec.Name : codec.Executable) =
                    in.ConsumeRandomLengthString(1 << 14);
            }
            continue;
        }
        if (kind == 6) {
            if (model.Entries.size() < MaxEntries)
                AppendEntry(model.Entries);
            continue;
        }
        if (kind == 7) {
            if (!model.Entries.empty())
                RemoveLastEntry(model.Entries);
            continue;
        }
        std::string value = in.ConsumeRandomLengthString(1 << 14);
        if (kind == 4) {
            model.Command = std::move(value);
        } else if (kind == 5) {
            model.Params = std::move(value);
        } else if (!model.Entries.empty()) {
            CEntry& entry =
                *model.Entries[in.ConsumeIntegralInRange<std::size_t>(0, model.Entries.size() - 1)];
            std::string* fields[] = {&entry.Title, &entry.Picture, &entry.Video,
                                     &entry.Description};
            *fields[kind] = std::move(value);
        }
    }
}

std::vector<std::string> FolderNames(const std::string& file)
{
    std::vector<std::string> names;
    for (const auto& item :
         std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
        names.push_back(item.path().filename().string());
    return names;
}

void CheckReloaded(const Catalogue& saved, const Catalogue& reloaded, bool utf16)
{
    FUZZ_REQUIRE(reloaded.Entries.size() == saved.Entries.size());
    for (std::size_t i = 0; i < saved.Entries.size(); ++i) {
        const CEntry& want = *saved.Entries[i];
        const CEntry& got = *reloaded.Entries[i];
        FUZZ_REQUIRE(got.Title == ReadBack(want.Title, utf16));
        FUZZ_REQUIRE(got.Picture == ReadBack(want.Picture, utf16));
        FUZZ_REQUIRE(got.Video == ReadBack(want.Video, utf16));
        // Only CR LF line breaks survive; lone CRs and LFs are what escaping cannot keep.
        FUZZ_REQUIRE(got.Description ==
                     UnescapeDescription(ReadBack(EscapeDescription(want.Description), utf16)));
    }
    FUZZ_REQUIRE(reloaded.Command == ReadBack(saved.Command, utf16));
    FUZZ_REQUIRE(reloaded.Params == ReadBack(saved.Params, utf16));
    FUZZ_REQUIRE(reloaded.Codecs.size() == saved.Codecs.size());
    for (std::size_t i = 0; i < reloaded.Codecs.size(); ++i) {
        FUZZ_REQUIRE(reloaded.Codecs[i]->Name == ReadBack(saved.Codecs[i]->Name, utf16));
        FUZZ_REQUIRE(reloaded.Codecs[i]->Executable ==
                     ReadBack(saved.Codecs[i]->Executable, utf16));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string original = in.ConsumeRandomLengthString(1 << 16);
    const bool utf16 = original.substr(0, Utf16Mark.size()) == Utf16Mark;
    const std::string path = FuzzFolder::Instance().Write("pelmo.ini", original);

    Catalogue model;
    LoadCatalogue(model, path, nullptr);
    Edit(model, in);

    const SaveResult saved = SaveCatalogue(model, path);
    const FileContents after = ReadWholeFile(path);
    FUZZ_REQUIRE(after.exists && !after.error);
    FUZZ_REQUIRE(FolderNames(path) ==
                 std::vector<std::string>{"pelmo.ini"});  // no temporary file left
    FUZZ_REQUIRE(saved.ok == ModelStorable(model, utf16));
    if (!saved) {
        FUZZ_REQUIRE(!saved.reason.empty());
        FUZZ_REQUIRE(after.bytes == original);
        return 0;
    }
    FUZZ_REQUIRE(saved.reason.empty());

    CheckUntouchedLines(original, after.bytes,
                        4 + 2 * model.Codecs.size() + 4 * model.Entries.size());
    FUZZ_REQUIRE(utf16 == (after.bytes.substr(0, Utf16Mark.size()) == Utf16Mark));

    Catalogue reloaded;
    LoadCatalogue(reloaded, path, nullptr);
    CheckReloaded(model, reloaded, utf16);

    // What was just saved is what the file holds: saving it again changes nothing.
    FUZZ_REQUIRE(SaveCatalogue(model, path).ok);
    FUZZ_REQUIRE(ReadWholeFile(path).bytes == after.bytes);
    return 0;
}
