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

// Whether the parameter text FormatParams makes of the template holds the movie's path: a "%s"
// that the formatter reads as the path (not "%%s", which is a percent and an s) and that lies
// within the bytes it keeps.
bool TemplateTakesMovie(std::string_view paramTemplate);

// Whether the catalogue names no player: nothing, or the "0" a catalogue without one is read with
// (a new disc's).
bool IsPlayerUnset(std::string_view command);

// What a movie's button starts. One rule for the launch and for the disc check, which tells the
// author beforehand.
struct PlayerStart {
    // No player is set: the movie goes to the program the viewer's own desktop opens its kind of
    // file with (the Windows shell's "open", the desktop's opener elsewhere), so that one disc
    // plays for every viewer.
    bool viewersOwn = false;
    std::string file;  // viewersOwn: the movie's path; else the player as the catalogue names it
    std::vector<std::string> arguments;  // the player's arguments; none for viewersOwn
    bool takesMovie = true;              // whether the movie reaches the program at all
};
// path: the movie's path as the player is to get it.
PlayerStart RoutePlayer(std::string_view command, std::string_view paramTemplate,
                        std::string_view path);

// Whether the player or a file is a web address ("scheme://..."), which the desktop's browser
// opens rather than a program or file of the disc.
bool IsWebAddress(std::string_view text);

// Whether Windows starts a file of this name as a program (.exe, .com, .bat, .cmd in any letter
// case), whatever system asks: a disc's player may be there for its Windows viewers.
bool IsWindowsProgramName(std::string_view name);

// The extension of a file's name after its last dot, as it is written ("AVI" of "film.AVI");
// empty when the name has none.
std::string_view FileExtension(std::string_view name);

// Whether the Windows shell, asked to open a file of this name, runs something rather than showing
// a document: a program, a shortcut, a script, an installer, a registry file, a control-panel item.
// A movie of such a name is never handed to the viewer's own player.
bool IsRunByWindowsShell(std::string_view name);

// "command params" with one blank between, cut as above.
std::string FormatLaunchError(std::string_view command, std::string_view params);
