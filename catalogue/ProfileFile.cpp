#include "catalogue/ProfileFile.h"

#include "system/DiscEncoding.h"
#include "system/Unicode.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view Utf16LeMark = "\xFF\xFE";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

std::string CutValue(std::string_view value)
{
    return std::string(value.substr(0, ProfileFile::MaxValueLength));
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The first CR or LF at or after pos, or the end of the text. Every look-up walks the lines of a
// section, so this sweep is the reader's inner loop: memchr does it many bytes at a time. It looks
// a window ahead at a time, so that a file of CR line ends never has memchr run to its end for
// an LF at every line.
std::size_t LineEndFrom(std::string_view text, std::size_t pos)
{
    constexpr std::size_t Window = 256;
    while (pos < text.size()) {
        const char* window = text.data() + pos;
        const std::size_t size = std::min(Window, text.size() - pos);
        const auto* lf = static_cast<const char*>(std::memchr(window, '\n', size));
        const std::size_t beforeLf = lf ? static_cast<std::size_t>(lf - window) : size;
        if (const auto* cr = static_cast<const char*>(std::memchr(window, '\r', beforeLf)))
            return pos + static_cast<std::size_t>(cr - window);
        if (lf)
            return pos + beforeLf;
        pos += size;
    }
    return text.size();
}

bool HoldsLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Besides spaces and tabs, some readers also drop vertical tab, form feed and Ctrl-Z around a
// value; a value with any of them at an end is quoted too, so it reads back everywhere.
bool IsDroppedAtEnds(char c) { return IsBlank(c) || c == '\v' || c == '\f' || c == '\x1A'; }

std::string StoredForm(std::string_view value)
{
    const bool blankAtEnd =
        !value.empty() && (IsDroppedAtEnds(value.front()) || IsDroppedAtEnds(value.back()));
    const bool quoted = Unquote(value).size() != value.size();
    if (blankAtEnd || quoted)
        return '"' + std::string(value) + '"';
    return std::string(value);
}

}  // namespace

ProfileFile::ProfileFile(std::string fileBytes)
{
    if (std::string_view(fileBytes).substr(0, Utf16LeMark.size()) == Utf16LeMark) {
        Utf16 = true;
        const std::string_view units = std::string_view(fileBytes).substr(Utf16LeMark.size());
        if (units.size() % 2 != 0)
            OddByte.assign(1, units.back());
        Text = Utf16LeToText(units);
        fileBytes.clear();
        fileBytes.shrink_to_fit();
    } else {
        Text = std::move(fileBytes);
    }
    for (std::size_t start = 0; start < Text.size();) {
        const Line line = LineAt(start);
        if (line.kind == LineKind::Header)
            Headers.push_back(start);
        start = line.next;
    }
}

ProfileFile::Line ProfileFile::LineAt(std::size_t start) const
{
    Line line;
    line.start = start;
    // Blank lines come by the million in some files: the common empty one takes no more work.
    if (start < Text.size() && IsLineEnd(Text[start])) {
        line.kind = LineKind::Blank;
        line.textEnd = start;
        line.next =
            start +
            ((Text[start] == '\r' && start + 1 < Text.size() && Text[start + 1] == '\n') ? 2 : 1);
        return line;
    }
    std::size_t stop = LineEndFrom(Text, start);
    line.textEnd = stop;
    if (stop < Text.size())
        stop += (Text[stop] == '\r' && stop + 1 < Text.size() && Text[stop + 1] == '\n') ? 2 : 1;
    line.next = stop;

    // What follows a NUL byte on a line is not read.
    std::string_view content(Text.data() + start, line.textEnd - start);
    content = content.substr(0, content.find('\0'));
    const std::string_view trimmed = Trim(content);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (trimmed.front() == '[' && trimmed.rfind(']') != std::string_view::npos) {
        line.kind = LineKind::Header;
        line.name = Trim(trimmed.substr(1, trimmed.rfind(']') - 1));
    } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = Trim(content.substr(0, equals));
        line.value = Unquote(Trim(content.substr(equals + 1)));
    } else {
        line.kind = LineKind::Other;
    }
    return line;
}

std::string ProfileFile::FileBytes() const&
{
    if (Utf16)
        return std::string(Utf16LeMark) + TextToUtf16Le(Text) + OddByte;
    return Text;
}

std::string ProfileFile::FileBytes() &&
{
    if (Utf16)
        return std::string(Utf16LeMark) + TextToUtf16Le(Text) + OddByte;
    Headers.clear();
    return std::move(Text);
}

std::size_t ProfileFile::FindSection(std::string_view name) const
{
    for (const std::size_t start : Headers) {
        if (SameName(LineAt(start).name, name))
            return start;
    }
    return NoLine;
}

std::size_t ProfileFile::SectionEnd(const Line& header) const
{
    const auto after = std::upper_bound(Headers.begin(), Headers.end(), header.start);
    return after == Headers.end() ? Text.size() : *after;
}

std::size_t ProfileFile::FindKey(const Line& header, std::string_view key) const
{
    const std::size_t end = SectionEnd(header);
    for (std::size_t start = header.next; start < end;) {
        const Line line = LineAt(start);
        if (line.kind == LineKind::Key && SameName(line.name, key))
            return start;
        start = line.next;
    }
    return NoLine;
}

std::string ProfileFile::ValueAsRead(std::string_view value) const
{
    std::string read = CutValue(value);
    if (Utf16)
        ReplaceUnpairedSurrogates(read);
    return read;
}

std::string ProfileFile::Get(std::string_view section, std::string_view key,
                             std::string_view defaultValue) const
{
    section = Trim(section);
    key = Trim(key);
    if (!section.empty() && !key.empty()) {
        if (const std::size_t header = FindSection(section); header != NoLine) {
            if (const std::size_t line = FindKey(LineAt(header), key); line != NoLine)
                return ValueAsRead(LineAt(line).value);
        }
    }
    while (!defaultValue.empty() && defaultValue.back() == ' ')
        defaultValue.remove_suffix(1);
    return CutValue(defaultValue);
}

bool ProfileFile::IsStorableValue(std::string_view value) { return !HoldsLineBreakOrNul(value); }

std::size_t ProfileFile::StoredLength(std::string_view value) const
{
    return Utf16 ? DiscBytesToUtf8(value).size() : value.size();
}

std::string ProfileFile::NewLineEnd() const
{
    const std::size_t end = Text.find_first_of("\r\n");
    if (end == std::string::npos)
        return "\r\n";
    return Text.compare(end, 2, "\r\n") == 0 ? "\r\n" : Text.substr(end, 1);
}

// Puts bytes in place of length bytes at position; the headers after it move along.
void ProfileFile::Replace(std::size_t position, std::size_t length, std::string_view bytes)
{
    // Room for this and the edits after it, taken once: a string that doubles its room would
    // hold up to three times the file while it moves over.
    const std::size_t needed = Text.size() - length + bytes.size();
    if (needed > Text.capacity())
        Text.reserve(std::max(needed, Text.size() + Text.size() / 8 + 65536));
    Text.replace(position, length, bytes);
    Changed = true;
    const std::ptrdiff_t shift =
        static_cast<std::ptrdiff_t>(bytes.size()) - static_cast<std::ptrdiff_t>(length);
    for (std::size_t& start : Headers) {
        if (start >= position + length)
            start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(start) + shift);
    }
}

void ProfileFile::InsertLine(std::size_t position, std::string_view text)
{
    const std::string end = NewLineEnd();
    std::string inserted;
    // The line before may be the file's last, without a line end of its own.
    if (position > 0 && position == Text.size() && !IsLineEnd(Text.back()))
        inserted = end;
    const std::size_t lineStart = position + inserted.size();
    inserted += text;
    // A lone CR followed by a blank line that ends in a lone LF would read back as one CR LF:
    // the blank line, which may set comments apart from the keys above, would be gone.
    if (end == "\r" && position < Text.size() && Text[position] == '\n')
        inserted += "\r\n";
    else
        inserted += end;
    Replace(position, 0, inserted);
    if (LineAt(lineStart).kind == LineKind::Header)
        Headers.insert(std::upper_bound(Headers.begin(), Headers.end(), lineStart), lineStart);
}

bool ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || key.empty() || HoldsLineBreakOrNul(section) ||
        HoldsLineBreakOrNul(key) || HoldsLineBreakOrNul(value))
        return false;
    // Such a key would read back as another key, a comment or a section header.
    if (key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[')
        return false;

    // A UTF-16 file holds text; bytes in the disc's code page are turned into that text first.
    const std::string text = Utf16 ? DiscBytesToUtf8(value) : std::string(value);
    const std::string stored = StoredForm(text);

    const std::size_t header = FindSection(section);
    if (header == NoLine) {
        InsertLine(Text.size(), '[' + std::string(section) + ']');
        InsertLine(Text.size(), std::string(key) + '=' + stored);
        return true;
    }
    const Line headerLine = LineAt(header);
    if (const std::size_t start = FindKey(headerLine, key); start != NoLine) {
        const Line line = LineAt(start);
        if (ValueAsRead(line.value) == text && line.value.size() <= MaxValueLength)
            return true;
        const std::size_t valueStart = Text.find('=', start) + 1;
        Replace(valueStart, line.textEnd - valueStart, stored);
        return true;
    }
    InsertLine(PlaceForNewKey(headerLine), std::string(key) + '=' + stored);
    return true;
}

void ProfileFile::Remove(std::string_view section, std::string_view key)
{
    const std::string_view keys[] = {key};
    Remove(section, keys);
}

void ProfileFile::Remove(std::string_view section, std::span<const std::string_view> keys)
{
    section = Trim(section);
    if (section.empty())
        return;
    const std::size_t header = FindSection(section);
    if (header == NoLine)
        return;
    auto removed = [&](std::string_view name) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](std::string_view key) { return SameName(name, Trim(key)); });
    };
    // One pass that moves the kept lines down over the removed ones.
    const Line headerLine = LineAt(header);
    const std::size_t end = SectionEnd(headerLine);
    std::size_t kept = headerLine.next;
    for (std::size_t start = headerLine.next; start < end;) {
        const Line line = LineAt(start);
        if (!(line.kind == LineKind::Key && !line.name.empty() && removed(line.name))) {
            // A lone CR meeting the LF of a blank line would read back as one CR LF, and the
            // blank line would be gone: the line before gets a whole CR LF instead. There is room
            // for the byte, as the removed line was longer than one.
            if (kept != start && Text[kept - 1] == '\r' && Text[start] == '\n')
                Text[kept++] = '\n';
            if (kept != start)
                std::copy(Text.begin() + static_cast<std::ptrdiff_t>(start),
                          Text.begin() + static_cast<std::ptrdiff_t>(line.next),
                          Text.begin() + static_cast<std::ptrdiff_t>(kept));
            kept += line.next - start;
        }
        start = line.next;
    }
    if (kept != end)
        Replace(kept, end - kept, {});
}

std::size_t ProfileFile::PlaceForNewKey(const Line& header) const
{
    // After the last line of the section that is not blank; but comments set apart from the keys
    // by a blank line introduce what follows them, so a new key goes before that blank line.
    const std::size_t end = SectionEnd(header);
    std::size_t afterLastContent = header.next;
    std::size_t beforeCommentRun = afterLastContent;  // where the current comment run would yield
    bool commentRunSetApart = false;
    bool lastContentIsComment = false;
    bool previousBlank = false;
    bool previousComment = false;
    for (std::size_t start = header.next; start < end;) {
        const Line line = LineAt(start);
        if (line.kind == LineKind::Blank) {
            previousBlank = true;
            previousComment = false;
        } else {
            if (line.kind == LineKind::Comment) {
                if (!previousComment) {
                    commentRunSetApart = previousBlank;
                    beforeCommentRun = afterLastContent;
                }
                lastContentIsComment = true;
            } else {
                lastContentIsComment = false;
            }
            previousComment = line.kind == LineKind::Comment;
            previousBlank = false;
            afterLastContent = line.next;
        }
        start = line.next;
    }
    if (lastContentIsComment && commentRunSetApart)
        return beforeCommentRun;
    return afterLastContent;
}
