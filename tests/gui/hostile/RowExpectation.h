#pragma once
// What one hostile disc folder must do to the launcher, read from the folder's expected.txt.
//
// One statement a line; '#' starts a comment line. Texts run to the end of the line, and these
// tokens stand for bytes that a text file cannot show plainly:
//   {CR} {LF} {TAB}   the control character
//   {xHH}             the byte with the hexadecimal value HH
//   {N*c}             N copies of the single character c, e.g. {8191*T}
// In "A | B" an empty B is written "A |", without a blank at the end of the line.
//
//   make: KIND PATH [ARGUMENTS]       a file made at run time (DiscMaker.h lists the kinds)
//   shell: real                       the real shell seam instead of the recorder
//   shell-refuses: REASON             the recorder starts nothing, for that reason (default: it
//                                     starts everything)
//   load: CAPTION | TEXT              a box shown while the catalogue loads (none listed: none)
//   buttons: MOVIES CODECS            how many movie and codec buttons are shown
//   caption N: TEXT                   the caption of ButtonN
//   status N: TEXT                    the status line after pointing at movie button N (required
//                                     for every movie shown)
//   cover N: black | #RRGGBB          the cover area after pointing at movie button N
//   description N: TEXT               the description after pointing at movie button N
//   click N: start FILE | [ARG] [ARG]  what a click on ButtonN asks the shell to start, in order,
//                                     each argument in brackets
//   click N: box CAPTION | TEXT       a box that a click on ButtonN shows; starts and boxes are
//                                     listed in the order they happen (a button without click
//                                     lines must do nothing at all)
//   args: TEXT                        with the real shell: one argument the started program got

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RowExpectation {
    std::vector<std::string> makes;  // "KIND PATH ARGUMENTS", as written
    bool realShell = false;
    std::optional<std::string> shellRefuses;
    std::vector<std::string> loadBoxes;  // "CAPTION | TEXT"
    int movieButtons = 0;
    int codecButtons = 0;
    std::map<int, std::string> captions;
    std::map<int, std::string> statuses;
    std::map<int, std::string> covers;
    std::map<int, std::string> descriptions;
    std::map<int, std::vector<std::string>>
        clicks;  // "start FILE | [ARG] [ARG]" or "box CAPTION | TEXT"
    std::vector<std::string> arguments;
};

// Expands the tokens above.
std::string ExpandText(std::string_view text);

// Reads an expected.txt. Returns an empty text on success, else what is wrong and on which line.
std::string ReadExpectation(std::string_view fileText, RowExpectation& expectation);
