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
//
// Writing edits the bytes in place: only the line of the key that changes, or the new line, or
// the new section at the end differs afterwards; every other byte stays as it was.

#include <cstddef>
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
    explicit ProfileFile(std::string_view fileBytes);

    // The file's bytes as they are to be written to disc.
    std::string FileBytes() const;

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

    // Whether Set can store the text at all as a value.
    static bool IsStorableValue(std::string_view value);

    // How many bytes Get gives back for the value once Set stored it in this file: its own bytes,
    // or in a UTF-16 file the UTF-8 text they stand for. Beyond MaxValueLength it reads back cut.
    std::size_t StoredLength(std::string_view value) const;

private:
    enum class LineKind { Blank, Comment, Header, Key, Other };

    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\r\n", "\n", "\r", or empty for a last line without one
        LineKind kind = LineKind::Other;
        std::string name;   // section name (Header) or key name (Key), as written, trimmed
        std::string value;  // Key: the value as read, before the cut
    };

    static void Classify(Line& line);
    static constexpr std::size_t NoLine = static_cast<std::size_t>(-1);
    std::size_t FindSection(std::string_view name) const;
    std::size_t FindKey(std::size_t header, std::string_view key) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t PlaceForNewKey(std::size_t header) const;
    std::string NewLineEnd() const;
    void InsertLine(std::size_t position, std::string text);

    std::vector<Line> Lines;
    bool Utf16 = false;
};
