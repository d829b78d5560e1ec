/*
 * Converts between UTF-8 and UTF-16LE, both held as bytes in strings, in two pairs of functions.
 * Utf16LeToUtf8 and Utf8ToUtf16Le lose unpaired surrogates to U+FFFD, while Utf16LeToText and
 * TextToUtf16Le carry them through in a three-byte form. Each direction has one reader:
 * ForEachUtf16Le splits UTF-16 into characters and lone surrogates, and NextUtf8CodePoint decodes
 * UTF-8 strictly, leaving its callers to step over what it refuses.
 */
#include "system/Unicode.h"

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void AppendUtf16Le(std::string& out, char32_t unit)
{
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

// i counts units, not bytes, and must be below utf16.size() / 2. The low byte comes first: 3D D8
// reads as 0xD83D. The unsigned casts keep bytes from 0x80 up from sign-extending.
char32_t UnitAt(std::string_view utf16, std::size_t i)
{
    return static_cast<char32_t>(static_cast<unsigned char>(utf16[2 * i])) |
           static_cast<char32_t>(static_cast<unsigned char>(utf16[2 * i + 1])) << 8;
}

bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// An unpaired surrogate in its three-byte form: ED A0..BF 80..BF.
bool IsSurrogateForm(std::string_view text, std::size_t pos)
{
    // After ED, a second byte of 80..9F belongs to ordinary characters up to U+D7FF, so only
    // A0..BF marks a surrogate.
    return pos + 2 < text.size() && static_cast<unsigned char>(text[pos]) == 0xED &&
           (static_cast<unsigned char>(text[pos + 1]) & 0xE0) == 0xA0 &&
           IsContinuation(static_cast<unsigned char>(text[pos + 2]));
}

// The plain three-byte UTF-8 pattern, applied to a surrogate: 0xDC00 becomes ED B0 80.
void AppendSurrogateForm(std::string& out, char32_t unit)
{
    out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
}

void AppendCodePointUtf16Le(std::string& out, char32_t codePoint)
{
    // Above U+FFFF, the 20 bits left after the subtraction are split ten and ten: U+1F600 leaves
    // 0xF600, giving D83D and DE00.
    if (codePoint >= 0x10000) {
        codePoint -= 0x10000;
        AppendUtf16Le(out, 0xD800 + (codePoint >> 10));
        AppendUtf16Le(out, 0xDC00 + (codePoint & 0x3FF));
    } else {
        AppendUtf16Le(out, codePoint);
    }
}

// Each code point of UTF-16LE in turn: `whole` takes the characters (a pair of surrogates as the
// one it stands for), `lone` a surrogate without its partner.
template <typename Whole, typename Lone>
void ForEachUtf16Le(std::string_view utf16, Whole whole, Lone lone)
{
    const std::size_t units = utf16.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = UnitAt(utf16, i);
        // A high surrogate in the last unit has no partner to look at and falls through to lone.
        // If the next unit is no low surrogate, i stays put so that unit gets its own turn.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t low = UnitAt(utf16, i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                whole(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if (IsSurrogate(unit))
            lone(unit);
        else
            whole(unit);
    }
}

}  // namespace

std::optional<char32_t> NextUtf8CodePoint(std::string_view bytes, std::size_t& pos)
{
    if (pos >= bytes.size())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() - pos < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[pos + i]);
        if (!IsContinuation(byte))
            return std::nullopt;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // smallest catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach. pos moves only after this last check, so a refusal leaves it where it was.
    if (codePoint < smallest || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return codePoint;
}

// Picks the shortest form that holds codePoint, the one NextUtf8CodePoint insists on: U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string Utf16LeToUtf8(std::string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    ForEachUtf16Le(
        utf16, [&](char32_t codePoint) { AppendUtf8(out, codePoint); },
        [&](char32_t) { AppendUtf8(out, ReplacementCharacter); });
    return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8)
{
    std::string out;
    // Enough for any input: one byte of UTF-8, valid or refused, makes at most one two-byte unit.
    out.reserve(utf8.size() * 2);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t codePoint = ReplacementCharacter;
        // A refusal does not move pos, so one byte is skipped here or the loop would never end. E2
        // 82 41 gives U+FFFD twice, then "A".
        if (auto next = NextUtf8CodePoint(utf8, pos))
            codePoint = *next;
        else
            ++pos;
        AppendCodePointUtf16Le(out, codePoint);
    }
    return out;
}

std::string Utf16LeToText(std::string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    ForEachUtf16Le(
        utf16, [&](char32_t codePoint) { AppendUtf8(out, codePoint); },
        [&](char32_t unit) { AppendSurrogateForm(out, unit); });
    return out;
}

std::string TextToUtf16Le(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Must come before the strict decoder, which refuses surrogates and would turn the three
        // bytes into three U+FFFD. ED A0 80 gives 0xD000 | 0x800 | 0, the unit 0xD800.
        if (IsSurrogateForm(text, pos)) {
            const char32_t unit =
                (char32_t{0x0D} << 12) |
                (char32_t(static_cast<unsigned char>(text[pos + 1]) & 0x3F) << 6) |
                (static_cast<unsigned char>(text[pos + 2]) & 0x3F);
            AppendUtf16Le(out, unit);
            pos += 3;
            continue;
        }
        char32_t codePoint = ReplacementCharacter;
        if (auto next = NextUtf8CodePoint(text, pos))
            codePoint = *next;
        else
            ++pos;
        AppendCodePointUtf16Le(out, codePoint);
    }
    return out;
}

void ReplaceUnpairedSurrogates(std::string& text)
{
    for (std::size_t pos = 0; pos + 2 < text.size(); ++pos) {
        if (IsSurrogateForm(text, pos)) {
            // EF BF BD is U+FFFD in UTF-8; being three bytes too, it fits in place and later
            // positions do not shift.
            text[pos] = '\xEF';
            text[pos + 1] = '\xBF';
            text[pos + 2] = '\xBD';
            pos += 2;
        }
    }
}
