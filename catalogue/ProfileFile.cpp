#include "catalogue/ProfileFile.h"

#include "catalogue/DiscEncoding.h"
#include "catalogue/Unicode.h"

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

ProfileFile::ProfileFile(std::string_view fileBytes)
{
    std::string decoded;
    if (fileBytes.substr(0, Utf16LeMark.size()) == Utf16LeMark) {
        Utf16 = true;
        decoded = Utf16LeToUtf8(fileBytes.substr(Utf16LeMark.size()));
        fileBytes = decoded;
    }
    std::size_t start = 0;
    while (start < fileBytes.size()) {
        const std::size_t stop = fileBytes.find_first_of("\r\n", start);
        Line line;
        if (stop == std::string_view::npos) {
            line.text = fileBytes.substr(start);
            start = fileBytes.size();
        } else {
            const bool crlf = fileBytes[stop] == '\r' && stop + 1 < fileBytes.size() &&
                              fileBytes[stop + 1] == '\n';
            line.text = fileBytes.substr(start, stop - start);
            line.end = fileBytes.substr(stop, crlf ? 2 : 1);
            start = stop + line.end.size();
        }
        Classify(line);
        Lines.push_back(std::move(line));
    }
}

void ProfileFile::Classify(Line& line)
{
    // What follows a NUL byte on a line is not read.
    const std::string_view content = std::string_view(line.text).substr(0, line.text.find('\0'));
    const std::string_view trimmed = Trim(content);
    line.name.clear();
    line.value.clear();
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (const std::size_t close = trimmed.rfind(']');
               trimmed.front() == '[' && close != std::string_view::npos) {
        line.kind = LineKind::Header;
        line.name = Trim(trimmed.substr(1, close - 1));
    } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = Trim(content.substr(0, equals));
        line.value = Unquote(Trim(content.substr(equals + 1)));
    } else {
        line.kind = LineKind::Other;
    }
}

std::string ProfileFile::FileBytes() const
{
    std::string bytes;
    for (const Line& line : Lines) {
        bytes += line.text;
        bytes += line.end;
    }
    if (Utf16)
        return std::string(Utf16LeMark) + Utf8ToUtf16Le(bytes);
    return bytes;
}

std::size_t ProfileFile::FindSection(std::string_view name) const
{
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (Lines[i].kind == LineKind::Header && SameName(Lines[i].name, name))
            return i;
    }
    return NoLine;
}

std::size_t ProfileFile::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < Lines.size() && Lines[i].kind != LineKind::Header)
        ++i;
    return i;
}

std::size_t ProfileFile::FindKey(std::size_t header, std::string_view key) const
{
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (Lines[i].kind == LineKind::Key && SameName(Lines[i].name, key))
            return i;
    }
    return NoLine;
}

std::string ProfileFile::Get(std::string_view section, std::string_view key,
                             std::string_view defaultValue) const
{
    section = Trim(section);
    key = Trim(key);
    if (!section.empty() && !key.empty()) {
        if (const std::size_t header = FindSection(section); header != NoLine) {
            if (const std::size_t line = FindKey(header, key); line != NoLine)
                return CutValue(Lines[line].value);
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
    for (const Line& line : Lines) {
        if (!line.end.empty())
            return line.end;
    }
    return "\r\n";
}

void ProfileFile::InsertLine(std::size_t position, std::string text)
{
    const std::string end = NewLineEnd();
    // The line before may be the file's last, without a line end of its own.
    if (position > 0 && Lines[position - 1].end.empty())
        Lines[position - 1].end = end;
    Line line;
    line.text = std::move(text);
    line.end = end;
    // A lone CR followed by a blank line that ends in a lone LF would read back as one CR LF:
    // the blank line, which may set comments apart from the keys above, would be gone.
    if (end == "\r" && position < Lines.size() && Lines[position].text.empty() &&
        Lines[position].end == "\n")
        line.end = "\r\n";
    Classify(line);
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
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
        InsertLine(Lines.size(), '[' + std::string(section) + ']');
        InsertLine(Lines.size(), std::string(key) + '=' + stored);
        return true;
    }
    if (const std::size_t index = FindKey(header, key); index != NoLine) {
        Line& line = Lines[index];
        if (line.value == text)
            return true;
        line.text.resize(line.text.find('=') + 1);
        line.text += stored;
        Classify(line);
        return true;
    }
    InsertLine(PlaceForNewKey(header), std::string(key) + '=' + stored);
    return true;
}

std::size_t ProfileFile::PlaceForNewKey(std::size_t header) const
{
    auto isBlank = [&](std::size_t i) { return Lines[i].kind == LineKind::Blank; };
    std::size_t last = SectionEnd(header) - 1;
    while (last > header && isBlank(last))
        --last;
    // Comments set apart from the keys by a blank line introduce what follows them.
    std::size_t beforeComments = last;
    while (beforeComments > header && Lines[beforeComments].kind == LineKind::Comment)
        --beforeComments;
    if (beforeComments < last && isBlank(beforeComments)) {
        last = beforeComments;
        while (last > header && isBlank(last))
            --last;
    }
    return last + 1;
}
