#pragma once
// The texts built when a movie is launched: the player's parameter text and the error text.

#include <string>
#include <string_view>
#include <vector>

// The platform's formatter writes at most this many bytes before its terminating zero.
inline constexpr std::size_t FormattedTextLimit = 1023;

// The template with its one "%s" replaced by path and "%%" by "%"; every other '%' sequence is
// copied as it stands. The template is never used as a format string. Cut after FormattedTextLimit
// bytes; a text that is UTF-8 is cut before a character that would not fit whole.
std::string FormatParams(std::string_view paramTemplate, std::string_view path);

// The player's arguments, each as the player gets it. The template is split into words first, as a
// shell splits words (blanks separate, double quotes group, three quotes in a row give one quote)
// though no shell ever runs; then "%%" becomes "%" and the first "%s" becomes path inside its
// word. So the path is always exactly one argument, or a part of one, whatever its characters:
// "%s" and "\"%s\"" give the same. What lies beyond the FormattedTextLimit bytes that
// FormatParams keeps of the same template and path is left out.
std::vector<std::string> PlayerArguments(std::string_view paramTemplate, std::string_view path);

// Whether the player or a file is a web address ("scheme://..."), which the desktop's browser
// opens rather than a program or file of the disc.
bool IsWebAddress(std::string_view text);

// "command params" with one blank between, cut as above.
std::string FormatLaunchError(std::string_view command, std::string_view params);
