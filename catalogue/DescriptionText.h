#pragma once
// A description is several lines of text in memory (CR LF between lines) and one line in the
// catalogue file. Line breaks are stored as a backslash and a lower-case "n"; a backslash of the
// text is stored doubled, so every text with CR LF line breaks reads back exactly as written.

#include <string>
#include <string_view>

// CR is dropped, LF becomes "\n" (backslash, n), a backslash becomes two backslashes.
std::string EscapeDescription(std::string_view text);

// Backslash-n becomes CR LF, two backslashes become one. A backslash before any other byte is
// dropped together with that byte, and a backslash that is the last byte ends the text:
// catalogues written by hand or by older writers may hold such pairs.
std::string UnescapeDescription(std::string_view stored);
