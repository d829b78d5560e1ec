#pragma once
// The few Unicode conversions the catalogue needs: strict UTF-8 decoding, UTF-8 encoding and
// UTF-16LE to and from UTF-8 (for profile files saved as "Unicode" by Windows editors).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The code point that starts at bytes[pos], advancing pos past it; nothing (and pos unchanged)
// when the bytes there are not well-formed UTF-8: overlong forms, surrogates and values above
// U+10FFFF are refused.
std::optional<char32_t> NextUtf8CodePoint(std::string_view bytes, std::size_t& pos);

void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16LE code units (no byte-order mark) as UTF-8. An unpaired surrogate becomes U+FFFD and an
// odd last byte is dropped: neither can be kept in UTF-8.
std::string Utf16LeToUtf8(std::string_view utf16);

// The text of a UTF-16LE file (no byte-order mark) kept so that it can be written back exactly:
// UTF-8, with an unpaired surrogate in the three-byte form UTF-8 would give it if it were allowed
// (ED A0 80 .. ED BF BF). An odd last byte is not part of the text: the caller keeps it.
std::string Utf16LeToText(std::string_view utf16);
// The inverse: such text as UTF-16LE code units, each unpaired surrogate as it was read.
std::string TextToUtf16Le(std::string_view text);
// Where such text holds an unpaired surrogate, U+FFFD in its place (the same number of bytes).
void ReplaceUnpairedSurrogates(std::string& text);

// Well-formed UTF-8 as UTF-16LE code units (no byte-order mark). A byte that does not start a
// well-formed sequence becomes U+FFFD.
std::string Utf8ToUtf16Le(std::string_view utf8);
