#include "check/LayoutMiscount.h"

#include "check/ImageLimits.h"

#include <algorithm>
#include <set>

namespace {

// The sizes libisofs 1.5.4 works with (ecma119.c, rockridge.c, filesrc.c).
constexpr std::size_t Block = ImageSector;
constexpr std::size_t MaxIdentifier = 31;      // level 2 and 3
constexpr std::size_t RecordSpace = 254;       // the largest directory record
constexpr std::size_t FixedEntries = 70;       // PX (44, Rock Ridge 1.12) and TF (26)
constexpr std::size_t NameHeader = 5;          // of an NM entry
constexpr std::size_t ContinuationEntry = 28;  // CE
// The continuation area of the root's "." entry holds the ER entry of Rock Ridge 1.12.
constexpr std::size_t RootExtensionRecord = 182;
constexpr std::uint64_t LargestSection = LargestLevel2File;
constexpr std::uint64_t ExtentSize = 0xFFFFF800ull;

bool IsDChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

char DChar(char c)
{
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return IsDChar(upper) ? upper : '_';
}

// libisofs converts a name to ASCII first: one character a code point, '_' for any other.
std::string Ascii(const std::string& name)
{
    std::string ascii;
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            ascii.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        const std::size_t width = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        ascii.push_back('_');
        i += std::min(width, name.size() - i);
    }
    return ascii;
}

// The ISO 9660 identifier libisofs gives a name at level 2 and 3, before names that come out
// alike are told apart: "FILM_ONE.AVI", "EXTRAS".
std::string IsoIdentifier(const std::string& name, bool folder)
{
    const std::string ascii = Ascii(name);
    std::string identifier;
    if (folder) {
        for (std::size_t i = 0; i < std::min(ascii.size(), MaxIdentifier); ++i)
            identifier.push_back(DChar(ascii[i]));
        return identifier;
    }
    // iso_2_fileid (util.c): 30 characters and a dot, the extension cut to 3 first.
    const std::size_t length = ascii.size();
    const std::size_t dot = ascii.rfind('.');
    std::size_t nameLength = 0, keptName = 0, keptExtension = 0;
    if (dot == std::string::npos || dot + 1 == length) {
        nameLength = length;
        keptName = std::min<std::size_t>(length, 30);
    } else {
        const std::size_t extension = length - dot - 1;
        nameLength = length - extension - 1;
        keptExtension =
            length > 31 && extension > 3 ? (nameLength < 27 ? 30 - nameLength : 3) : extension;
        keptName = length > 31 ? 30 - keptExtension : nameLength;
    }
    for (std::size_t i = 0; i < keptName; ++i)
        identifier.push_back(DChar(ascii[i]));
    identifier.push_back('.');
    for (std::size_t i = 0; i < keptExtension; ++i)
        identifier.push_back(DChar(ascii[nameLength + 1 + i]));
    return identifier;
}

struct Record {
    std::string identifier;
    std::size_t rockRidgeName = 0;  // bytes
    bool folder = false;
    std::uint64_t sections = 1;
};

// Names that come out alike get digits in place of their last characters, as
// mangle_single_dir (ecma119_tree.c) gives them, in the order the records are sorted in.
void TellApart(std::vector<Record>& records)
{
    std::set<std::string> taken;
    for (const Record& record : records)
        taken.insert(record.identifier);
    bool renamed = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::size_t j = i;
        while (j + 1 < records.size() && records[j + 1].identifier == records[i].identifier)
            ++j;
        if (j == i)
            continue;
        for (int digits = 1;; ++digits) {
            if (digits == 8)
                return;  // libisofs refuses the image
            std::string name = records[i].identifier.substr(0, 39);
            std::string ext;
            const std::size_t dot = name.rfind('.');
            const bool hasDot = dot != std::string::npos && !records[i].folder;
            if (hasDot) {
                ext = name.substr(dot + 1);
                name.resize(dot);
                long max =
                    static_cast<long>(MaxIdentifier) - static_cast<long>(ext.size()) - 1 - digits;
                if (max <= 0) {
                    if (static_cast<long>(ext.size()) + max <= 3)
                        return;
                    ext.resize(static_cast<std::size_t>(static_cast<long>(ext.size()) + max - 1));
                    max = static_cast<long>(MaxIdentifier) - static_cast<long>(ext.size()) - 1 -
                          digits;
                }
                if (static_cast<std::size_t>(max) < name.size())
                    name.resize(static_cast<std::size_t>(max));
            } else {
                const std::size_t max = MaxIdentifier - static_cast<std::size_t>(digits);
                if (max < name.size())
                    name.resize(max);
            }
            long limit = 1;
            for (int d = 0; d < digits; ++d)
                limit *= 10;
            bool ok = true;
            long change = 0;
            for (std::size_t k = i; k <= j; ++k) {
                std::string candidate;
                for (;;) {
                    std::string number = std::to_string(change);
                    number.insert(0,
                                  static_cast<std::size_t>(digits) -
                                      std::min(number.size(), static_cast<std::size_t>(digits)),
                                  '0');
                    candidate = name + number + (hasDot ? "." + ext : std::string());
                    ++change;
                    if (change > limit) {
                        ok = false;
                        break;
                    }
                    if (!taken.contains(candidate))
                        break;
                }
                if (!ok)
                    break;
                if (k == i)
                    taken.erase(records[k].identifier);
                records[k].identifier = candidate;
                taken.insert(candidate);
                renamed = true;
            }
            if (ok)
                break;
        }
        i = j;
    }
    if (renamed) {
        std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
            return a.identifier < b.identifier;
        });
    }
}

// The directory record's own bytes: its fixed part, the identifier (with ";1" for a file), padded
// to an even length.
std::size_t RecordLength(const Record& record)
{
    const std::size_t length = 33 + record.identifier.size() + (record.folder ? 0 : 2);
    return length + length % 2;
}

// The bytes a record puts into the folder's continuation area: the part of its Rock Ridge name
// that does not fit into the record, with its NM header; 0 when all of it fits.
std::size_t ContinuationBytes(const Record& record)
{
    const std::size_t space = RecordSpace - RecordLength(record);
    if (FixedEntries + NameHeader + record.rockRidgeName <= space)
        return 0;
    return NameHeader + record.rockRidgeName -
           (space - FixedEntries - ContinuationEntry - NameHeader);
}

// The longest Rock Ridge name that still fits into the record.
std::size_t LongestFit(const Record& record)
{
    return RecordSpace - RecordLength(record) - FixedEntries - NameHeader;
}

bool Crosses(std::size_t filled, std::size_t bytes)
{
    return filled / Block != (filled + bytes + ContinuationEntry - 1) / Block;
}

// The continuation area as susp_calc_nm_sl_al counts it for calc_dir_size, when a record's part
// would cross a block: the padding to the next block once as ce_prepad, and once more (with room
// for a CE entry) in susp_calc_add_to_ce.
std::size_t Counted(const std::vector<std::size_t>& parts, std::size_t start)
{
    std::size_t filled = start;
    for (const std::size_t part : parts) {
        if (Crosses(filled, part) && filled % Block != 0) {
            const std::size_t prepad = Block - filled % Block;
            std::size_t hop = ContinuationEntry;
            if ((filled + hop) % Block != 0)
                hop += Block - (filled + hop) % Block;
            filled += prepad + hop;
        }
        filled += part;
    }
    return filled;
}

// And as write_one_dir writes it: padded once to the next block.
std::size_t Written(const std::vector<std::size_t>& parts, std::size_t start)
{
    std::size_t filled = start;
    for (const std::size_t part : parts) {
        if (Crosses(filled, part) && filled % Block != 0)
            filled += Block - filled % Block;
        filled += part;
    }
    return filled;
}

std::size_t Blocks(std::size_t bytes) { return (bytes + Block - 1) / Block; }

}  // namespace

std::optional<LayoutMiscount> PredictLayoutMiscount(const std::vector<LayoutEntry>& entries,
                                                    bool root)
{
    // libisofs keeps a folder's entries sorted by name, and sorts them by identifier keeping
    // that order among equal ones.
    std::vector<LayoutEntry> sorted = entries;
    std::sort(sorted.begin(), sorted.end(),
              [](const LayoutEntry& a, const LayoutEntry& b) { return a.name < b.name; });
    std::vector<Record> records;
    for (const LayoutEntry& entry : sorted) {
        Record record{IsoIdentifier(entry.name, entry.folder), entry.name.size(), entry.folder, 1};
        if (!entry.folder && entry.size > LargestSection)
            record.sections = (entry.size - LargestSection + ExtentSize - 1) / ExtentSize + 1;
        records.push_back(record);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.identifier < b.identifier; });
    TellApart(records);

    LayoutMiscount miscount;
    std::vector<std::size_t> parts;
    for (const Record& record : records) {
        const std::size_t part = ContinuationBytes(record);
        if (part == 0)
            continue;
        const std::size_t fit = LongestFit(record);
        miscount.longestFit = miscount.longNames == 0 ? fit : std::min(miscount.longestFit, fit);
        ++miscount.longNames;
        parts.insert(parts.end(), record.sections, part);
    }
    const std::size_t start = root ? RootExtensionRecord : 0;
    miscount.countedBlocks = Blocks(Counted(parts, start));
    miscount.writtenBlocks = Blocks(Written(parts, start));
    if (miscount.countedBlocks == miscount.writtenBlocks)
        return std::nullopt;
    return miscount;
}
