#pragma once
// The whole check of a disc folder: the catalogue as the launcher loads it, and every problem a
// viewer of the burned disc would meet, found with the launcher's own path resolution and picture
// loader.

#include "catalogue/Catalogue.h"

#include <cstdint>
#include <string>
#include <vector>

enum class Severity {
    Error,    // the viewer sees a failure
    Warning,  // works with this launcher here, but may not elsewhere
};

struct Problem {
    Severity severity = Severity::Error;
    std::string what;     // a fixed kind for scripts, e.g. "cover-missing"
    std::string subject;  // what it concerns: movie 1 "Title", codec 2 "Name", player, a path
    std::string text;     // one sentence for the author, in UTF-8
    // Where the author mends it in the window: the movie's index in the catalogue (its editor),
    // or the key of the Global section (the settings); -1 and empty when neither.
    int movie = -1;
    std::string setting;
};

struct LoadMessage {
    std::string text;
    std::string caption;
};

// A medium and the bytes of data it holds.
struct Medium {
    const char* name;
    std::uint64_t capacity;
};

// CD-R 80 min, DVD±R, DVD±R DL, BD-R single layer: their data capacities in 2048-byte sectors.
inline constexpr Medium Media[] = {
    {"CD", 360'000ull * 2048},
    {"DVD", 2'295'104ull * 2048},
    {"DVD DL", 4'171'712ull * 2048},
    {"BD", 12'219'392ull * 2048},
};

struct DiscCheck {
    Catalogue catalogue;                // as the launcher loads it
    std::vector<LoadMessage> messages;  // the boxes loading shows
    bool catalogueExists = false;
    std::vector<Problem> problems;  // in the order a viewer meets them
    std::uint64_t fileBytes = 0;    // all regular files of the folder
    std::uint64_t fileCount = 0;
    std::uint64_t imageBytes = 0;   // the estimated size of its disc image
    std::vector<std::string> fits;  // the names of the media the image fits on, smallest first
    // The files the catalogue needs and the launcher's own, as the folder spells them: relative to
    // it, separated by '/'. A viewer sees a failure when any of them is missing on the disc.
    std::vector<std::string> needed;
    struct Link {
        std::string path;    // relative to the folder
        std::string target;  // as the link says it
    };
    std::vector<Link> links;  // the symbolic links followed onto the disc, in folder order

    bool HasErrors() const;
};

// Checks the disc folder. The current folder is the disc folder while the check runs, as it is
// for the launcher, and is given back afterwards. Files, pipes, devices and links of any kind are
// looked at without waiting on them or following them out of the folder.
DiscCheck CheckDisc(const std::string& folder);

const char* SeverityName(Severity severity);  // "error", "warning"

// "none", "1 error, 2 warnings": how the problems are counted wherever they are shown.
std::string ProblemCount(const std::vector<Problem>& problems);

// A problem as the author reads it, after its severity: "movie 1 \"Title\": cover ... is missing".
std::string ProblemLine(const Problem& problem);

// The media an image of that size fits on, smallest first.
std::vector<std::string> MediaFitting(std::uint64_t imageBytes);

// "fits on CD, DVD", "fits on no disc".
std::string FitsText(const std::vector<std::string>& fits);

// "1.2 MB", "4.7 GB": decimal units, as the media are sold.
std::string ShownSize(std::uint64_t bytes);

// The bytes with control characters shown as escapes (\x09, \u0085), so that no catalogue or file
// name can drive a terminal. Other bytes are decoded as the launcher shows them.
std::string Escaped(std::string_view bytes);
