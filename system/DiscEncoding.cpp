#include "system/DiscEncoding.h"

#include "system/Unicode.h"

#include <array>
#include <optional>

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined stand for the
// code points of the same value, so every byte has a character and the mapping can be reversed.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t Cp1252ToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return Cp1252High[byte - 0x80];
    return byte;
}

std::optional<char> CodePointToCp1252(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    for (std::size_t i = 0; i < Cp1252High.size(); ++i) {
        if (Cp1252High[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

bool IsAscii(std::string_view bytes)
{
    for (char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (!NextUtf8CodePoint(bytes, pos))
            return false;
    }
    return true;
}

std::string DiscBytesToUtf8(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char byte : bytes)
        AppendUtf8(text, Cp1252ToCodePoint(static_cast<unsigned char>(byte)));
    return text;
}

std::string Utf8ToDiscBytes(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto codePoint = NextUtf8CodePoint(utf8, pos);
        if (!codePoint)
            return std::string(utf8);
        const auto byte = CodePointToCp1252(*codePoint);
        if (!byte)
            return std::string(utf8);
        bytes.push_back(*byte);
    }
    // Bytes that happen to form UTF-8 would be read back as UTF-8 and show other characters,
    // e.g. "Ã©" stored in Windows-1252 reads as "é".
    if (IsValidUtf8(bytes))
        return std::string(utf8);
    return bytes;
}
