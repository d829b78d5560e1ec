#pragma once
// A Windows profile file ("INI file"), read and edited the way Windows' own profile functions
// read and edit it, so that a catalogue behaves the same whichever system writes it.
//
// Reading: section and key names match without regard to ASCII letter case; spaces and tabs
// around names and values are dropped; one pair of matching quotes (" or ') around a value is
// removed; a line whose first non-blank character is ';' is a comment; the first matching
// section and, inside it, the first matching key win; a line without '=' is not a key; a header
// is '[' .. the last ']' on its line; a NUL byte ends what is read of its line; lines end in
// CR LF, LF or CR alone. A value is cut after MaxValueLength bytes.
//
// Byte-order marks: a UTF-8 mark is not recognised, as on Windows: its three bytes belong to the
// first line, so a section header there is not found. A UTF-16LE mark (FF FE) makes the file
// UTF-16LE, as on Windows: it is read as UTF-8 text and written back as UTF-16LE with its mark.
// Malformed UTF-16 (an unpaired surrogate, an odd last byte) reads as U+FFFD where it stands in a
// value, and is written back as it was.
//
// Writing edits the bytes in place: only the line of the key that changes, or the new line, or
// the new section at the end differs afterwards; every other byte stays as it was.
//
// The file is held as its bytes and nothing per line, so memory stays a small multiple of the
// file's size however many lines it has; each look-up reads the lines of one section.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ProfileFile {
public:
    // Windows reads values into an 8192-byte buffer with its terminating zero.
    static constexpr std::size_t MaxValueLength = 8191;

    // An empty file; also what a missing file reads as.
    ProfileFile() = default;
    // The file as its bytes lie on disc.
    explicit ProfileFile(std::string fileBytes);

    // The file's bytes as they are to be written to disc.
    std::string FileBytes() const&;
    // The same, taken out of a file that is no longer needed (no copy of a big file).
    std::string FileBytes() &&;

    // Whether Set or Remove changed anything since the file was read.
    bool IsChanged() const { return Changed; }

    // The value of the key, or defaultValue without its trailing spaces when the section or the
    // key is missing. A key present with an empty value gives empty text.
    std::string Get(std::string_view section, std::string_view key,
                    std::string_view defaultValue) const;

    // Makes Get(section, key) give value, changing as little of the file as it can:
    // - a key that already reads as value is left alone;
    // - an existing key keeps its line, its spelling and its line end, and gets the new value
    //   after its first '=';
    // - a missing key gets a new line after the last line of its section, not counting blank
    //   lines at its end nor comments that a blank line sets apart from the keys (those belong
    //   to the next section);
    // - a missing section is added at the end as "[section]" and "key=value" lines.
    // New lines end like the file's first line (CR LF in a file that has no line end yet).
    // A value that would not read back as written (blanks at either end, or a pair of matching
    // quotes around it) is stored inside one extra pair of double quotes.
    // Refused (false, nothing changed) when a name is empty, a name or the value holds CR, LF or
    // NUL (such text would break the line structure), or the key holds '=' or starts with ';' or
    // '[' (it would read back as something else).
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Removes every line of the key from the section that Get reads (the first of that name), so
    // that Get gives the default afterwards. Nothing else changes; a missing key is no error.
    void Remove(std::string_view section, std::string_view key);
    // The same for several keys, in one pass over the section.
    void Remove(std::string_view section, std::span<const std::string_view> keys);

    // Whether Set can store the text at all as a value.
    static bool IsStorableValue(std::string_view value);

    // How many bytes Get gives back for the value once Set stored it in this file: its own bytes,
    // or in a UTF-16 file the UTF-8 text they stand for. Beyond MaxValueLength it reads back cut.
    std::size_t StoredLength(std::string_view value) const;

private:
    enum class LineKind { Blank, Comment, Header, Key, Other };

    // One line of Text, found where it stands.
    struct Line {
        std::size_t start = 0;    // first byte
        std::size_t textEnd = 0;  // first byte of its line end (or the end of the file)
        std::size_t next = 0;     // first byte of the next line
        LineKind kind = LineKind::Other;
        std::string_view name;   // section name (Header) or key name (Key), trimmed
        std::string_view value;  // Key: the value as read, before the cut
    };

    Line LineAt(std::size_t start) const;
    std::size_t FindSection(std::string_view name) const;  // a header's start, or NoLine
    std::size_t SectionEnd(const Line& header) const;
    std::size_t FindKey(const Line& header, std::string_view key) const;
    std::size_t PlaceForNewKey(const Line& header) const;
    std::string NewLineEnd() const;
    void InsertLine(std::size_t position, std::string_view text);
    void Replace(std::size_t position, std::size_t length, std::string_view bytes);
    std::string ValueAsRead(std::string_view value) const;

    static constexpr std::size_t NoLine = static_cast<std::size_t>(-1);

    std::string Text;                  // the lines; in a UTF-16 file their text (see Unicode.h)
    std::vector<std::size_t> Headers;  // where each section header line starts, in file order
    bool Utf16 = false;
    bool Changed = false;
    std::string OddByte;  // a UTF-16 file's last byte when it has an odd number of them
};
