// launcher-check: the disc author's look at a disc folder before it is burned. Loads DIR/pelmo.ini
// exactly as the launcher does at start-up, prints what the launcher would show and every problem a
// viewer of the disc would meet, as text or as JSON; and makes the disc's image where the build
// has the image writer (check/ImageCommand.h).

#include "catalogue/CatalogueFile.h"
#include "catalogue/LaunchText.h"
#include "check/DiscCheck.h"
#include "check/ImageCommand.h"
#include "check/TitleFonts.h"
#include "system/CurrentDir.h"
#include "system/DiscEncoding.h"
#include "system/ProgramArguments.h"

#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int ExitClean = 0;
constexpr int ExitErrors = 1;  // the disc has errors, or the output or the image failed
// Also returned when the folder cannot be entered, since then nothing was checked.
constexpr int ExitUsage = 2;

// The usage text around the image options' lines (check/ImageCommand.h).
const char* const UsageFirstLine = "Usage: launcher-check [--json] [DIR]\n";
const char* const UsageText =
    "Loads DIR/pelmo.ini (DIR: the current folder when not given) as the launcher does at "
    "start-up\n"
    "and prints the player, its parameter template, the movies, the codec installers and the\n"
    "messages loading would show; then every problem a viewer of the disc would meet (error: the\n"
    "viewer sees a failure; warning: works here, may not elsewhere) and the media the folder fits\n"
    "on. --json prints the same as one JSON object. Exit code 0: no error; 1: errors; 2: usage.\n";
const char* const VersionUsage = "--version prints the program's version.\n";

// Puts the image options' synopsis right behind the first line and their explanation between the
// general text and the version line. main sends the result to the error stream after a wrong
// argument, and to standard output for --help.
std::string Usage()
{
    // The first piece is made a std::string because + cannot join two plain character pointers.
    return std::string(UsageFirstLine) + ImageSynopsis + UsageText + ImageUsage + VersionUsage;
}

using Message = LoadMessage;

// What the command line asked for, filled in by ParseArguments. An empty folder stands for the
// current one; main also uses the emptiness to choose how the catalogue's path is shown.
struct Options {
    bool json = false;
    bool help = false;
    bool version = false;
    std::string folder;
    // Its output stays empty unless an image is asked for; ParseArguments and main both test that.
    ImageOptions image;
};

// main answers Wrong with the whole usage text and Refused without it; both end with ExitUsage.
enum class Parsed {
    Fine,
    Wrong,    // said why: the usage follows
    Refused,  // said why in a line of its own
};

// Walks the arguments once and stops at the first wrong one. --help and --version only set a flag
// here, so "--help --nonsense" still ends as a wrong command line.
Parsed ParseArguments(const std::vector<std::string>& arguments, Options& options)
{
    bool folderGiven = false;
    // Set by "--". From then on each argument is a folder name, even with a dash in front: "--
    // -disc" takes -disc as the folder, and a second "--" would be a folder too.
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (!optionsEnded) {
            // The image options are tried first; an argument they neither take nor reject goes on
            // to the chain below.
            const ImageOption image = TakeImageOption(arguments, i, options.image);
            if (image == ImageOption::Wrong)
                return Parsed::Wrong;
            if (image == ImageOption::Refused)
                return Parsed::Refused;
            if (image == ImageOption::Taken)
                continue;
        }
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--json") {
            options.json = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            options.help = true;
        } else if (!optionsEnded && argument == "--version") {
            options.version = true;
        } else if (!optionsEnded && argument == "--") {
            // The size test lets a lone "-" through, which is then taken as a folder name.
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            std::cerr << "launcher-check: unknown option " << argument << "\n";
            return Parsed::Wrong;
        } else if (folderGiven) {
            std::cerr << "launcher-check: only one folder may be given\n";
            return Parsed::Wrong;
        } else {
            // The separate flag, not the folder's text, decides whether a second folder is one too
            // many: an empty argument counts as given although it leaves options.folder empty.
            options.folder = argument;
            folderGiven = true;
        }
    }
    const ImageOptions& image = options.image;
    // Tested after the loop, because --image may stand behind the options that need it.
    if (image.output.empty() && (image.force || image.labelGiven || image.verify)) {
        std::cerr << "launcher-check: --force, --label and --verify go with --image\n";
        return Parsed::Wrong;
    }
    if (!image.output.empty() && options.json) {
        std::cerr << "launcher-check: --json does not go with --image\n";
        return Parsed::Wrong;
    }
    return Parsed::Fine;
}

// Catalogue text for a terminal: decoded to UTF-8, between quotes so that blanks at the ends
// show, control characters as escapes so that a catalogue cannot drive the terminal.
std::string Printable(const std::string& bytes) { return '"' + Escaped(bytes) + '"'; }

// "  1  " for the first item: the number right-aligned, so that the fields line up.
std::string Numbered(std::size_t index)
{
    const std::string number = std::to_string(index + 1);
    // Index 0 gives two blanks, "1" and two blanks: five columns, as wide as the indent of an
    // item's other lines. The sizes are unsigned, so the comparison must come first: for "1000", 3
    // - 4 would wrap to a huge count.
    return std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "  ";
}

// Splits at CR LF only; a CR or LF on its own stays inside its line. The result has at least one
// element, even for an empty description, and PrintText relies on that when it takes
// lines.front().
std::vector<std::string> DescriptionLines(const std::string& description)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = description.find("\r\n", start);
        // On the last piece end is npos, and npos - start is at least as much as what is left, so
        // substr takes the rest.
        lines.push_back(description.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        // If the text ends in CR LF, start is now its size, which substr still accepts: "a\r\n"
        // gives "a" and an empty line.
        start = end + 2;
    }
}

// The first half of the text report; main lets PrintProblems write the second half into the same
// stream.
void PrintText(std::ostream& out, const std::string& file, bool fileExists,
               const Catalogue& catalogue, const std::vector<Message>& messages)
{
    out << "Catalogue: " << file << (fileExists ? "" : " (missing: every value takes its default)")
        << "\n";
    out << "Player:    " << Printable(catalogue.Command)
        << (IsPlayerUnset(catalogue.Command)
                ? " (not set: each viewer's own player for the movie's kind of file)"
                : "")
        << "\n";
    out << "Template:  " << Printable(catalogue.Params) << "\n";
    out << "Movies:    " << catalogue.Entries.size() << "\n";
    for (std::size_t i = 0; i < catalogue.Entries.size(); ++i) {
        const CEntry& entry = *catalogue.Entries[i];
        out << Numbered(i) << "Title:       " << Printable(entry.Title) << "\n";
        out << "     Picture:     " << Printable(entry.Picture) << "\n";
        out << "     Video:       " << Printable(entry.Video) << "\n";
        // The first line stands beside the label, the others are indented to the same column.
        const std::vector<std::string> lines = DescriptionLines(entry.Description);
        out << "     Description: " << Printable(lines.front()) << "\n";
        for (std::size_t l = 1; l < lines.size(); ++l)
            out << "                  " << Printable(lines[l]) << "\n";
    }
    out << "Codecs:    " << catalogue.Codecs.size() << "\n";
    for (std::size_t j = 0; j < catalogue.Codecs.size(); ++j) {
        const Codec& codec = *catalogue.Codecs[j];
        out << Numbered(j) << "Name:        " << Printable(codec.Name) << "\n";
        out << "     Executable:  " << Printable(codec.Executable) << "\n";
    }
    out << "Messages:  " << (messages.empty() ? "none" : std::to_string(messages.size())) << "\n";
    for (const Message& message : messages)
        out << "  " << message.caption << ": " << message.text << "\n";
}

// Zero takes the plural: "1 file", but "0 files".
std::string Counted(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void PrintProblems(std::ostream& out, const DiscCheck& check)
{
    out << "Problems:  " << ProblemCount(check.problems) << "\n";
    for (const Problem& problem : check.problems) {
        const std::string severity = SeverityName(problem.severity);
        // Pads the severity to nine columns: a name of five letters gets four blanks, one of seven
        // gets two. The difference is unsigned, so a name must not be longer than nine characters.
        out << "  " << severity << std::string(9 - severity.size(), ' ') << ProblemLine(problem)
            << "\n";
    }
    // Without links no line is printed, whereas the JSON then holds an empty list.
    for (const DiscCheck::Link& link : check.links)
        out << "Link:      " << Escaped(link.path) << " -> " << Escaped(link.target) << "\n";
    out << "Size:      " << ShownSize(check.fileBytes) << " in "
        << Counted(check.fileCount, "file", "files") << ", about " << ShownSize(check.imageBytes)
        << " as an image: " << FitsText(check.fits) << "\n";
}

// Decodes the disc's bytes to UTF-8 first and escapes afterwards, so that the escapes are chosen
// on the decoded text. Bytes of characters beyond ASCII pass through unchanged.
std::string JsonString(const std::string& bytes)
{
    const std::string text = DiscBytesToUtf8(bytes);
    std::string json = "\"";
    for (char c : text) {
        // char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative, count
        // as below 0x20 and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\b':
                json += "\\b";
                break;
            case '\f':
                json += "\\f";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    json += escape;
                } else {
                    json.push_back(c);
                }
        }
    }
    return json + "\"";
}

// Writes the object by hand, with its keys in a fixed order. Texts go through JsonString, apart
// from the severity's name; a new field that can hold text from the disc needs it too, or a quote
// in it would break the object.
void PrintJson(std::ostream& out, const DiscCheck& check)
{
    const Catalogue& catalogue = check.catalogue;
    const std::vector<Message>& messages = check.messages;
    out << "{\n";
    out << "  \"command\": " << JsonString(catalogue.Command) << ",\n";
    out << "  \"params\": " << JsonString(catalogue.Params) << ",\n";
    out << "  \"entries\": [";
    for (std::size_t i = 0; i < catalogue.Entries.size(); ++i) {
        const CEntry& entry = *catalogue.Entries[i];
        // The comma goes before each item but the first, since JSON allows none behind the last.
        // The description stays one string with its line ends escaped, unlike in the text report,
        // which splits it.
        out << (i ? "," : "") << "\n    {\n"
            << "      \"title\": " << JsonString(entry.Title) << ",\n"
            << "      \"picture\": " << JsonString(entry.Picture) << ",\n"
            << "      \"video\": " << JsonString(entry.Video) << ",\n"
            << "      \"description\": " << JsonString(entry.Description) << "\n"
            << "    }";
    }
    // An empty list closes at once as "[]"; a filled one closes on a line of its own, because its
    // last item ended without a line break. The lists below do the same.
    out << (catalogue.Entries.empty() ? "],\n" : "\n  ],\n");
    out << "  \"codecs\": [";
    for (std::size_t j = 0; j < catalogue.Codecs.size(); ++j) {
        const Codec& codec = *catalogue.Codecs[j];
        out << (j ? "," : "") << "\n    {\n"
            << "      \"name\": " << JsonString(codec.Name) << ",\n"
            << "      \"executable\": " << JsonString(codec.Executable) << "\n"
            << "    }";
    }
    out << (catalogue.Codecs.empty() ? "],\n" : "\n  ],\n");
    out << "  \"messages\": [";
    for (std::size_t m = 0; m < messages.size(); ++m) {
        out << (m ? "," : "") << "\n    {\n"
            << "      \"caption\": " << JsonString(messages[m].caption) << ",\n"
            << "      \"text\": " << JsonString(messages[m].text) << "\n"
            << "    }";
    }
    out << (messages.empty() ? "],\n" : "\n  ],\n");
    out << "  \"problems\": [";
    for (std::size_t p = 0; p < check.problems.size(); ++p) {
        const Problem& problem = check.problems[p];
        out << (p ? "," : "") << "\n    {\n"
            << "      \"severity\": \"" << SeverityName(problem.severity) << "\",\n"
            << "      \"what\": " << JsonString(problem.what) << ",\n"
            << "      \"subject\": " << JsonString(problem.subject) << ",\n"
            << "      \"text\": " << JsonString(problem.text) << "\n"
            << "    }";
    }
    out << (check.problems.empty() ? "],\n" : "\n  ],\n");
    out << "  \"links\": [";
    for (std::size_t l = 0; l < check.links.size(); ++l) {
        out << (l ? "," : "") << "\n    {\n"
            << "      \"path\": " << JsonString(check.links[l].path) << ",\n"
            << "      \"target\": " << JsonString(check.links[l].target) << "\n"
            << "    }";
    }
    out << (check.links.empty() ? "],\n" : "\n  ],\n");
    // Plain byte counts, where the text report shows sizes through ShownSize.
    out << "  \"size\": {\n"
        << "    \"bytes\": " << check.fileBytes << ",\n"
        << "    \"files\": " << check.fileCount << ",\n"
        << "    \"image_bytes\": " << check.imageBytes << ",\n"
        << "    \"fits\": [";
    for (std::size_t f = 0; f < check.fits.size(); ++f)
        out << (f ? ", " : "") << JsonString(check.fits[f]);
    out << "]\n  }\n";
    out << "}\n";
}

}  // namespace

// Complaints about the call go to the error stream and the report to standard output, so that a
// program reading the JSON gets nothing else mixed in.
int main(int argc, char** argv)
{
    Options options;
    switch (ParseArguments(ProgramArguments(argc, argv), options)) {
        case Parsed::Fine:
            break;
        case Parsed::Wrong:
            std::cerr << Usage();
            return ExitUsage;
        case Parsed::Refused:
            return ExitUsage;
    }
    // Answered before the folder is looked at, so a bad folder does not matter here; given
    // together with --version, --help wins.
    if (options.help) {
        std::cout << Usage();
        return ExitClean;
    }
    if (options.version) {
        // The two macros are string literals, joined with their neighbours at compile time.
        std::cout << "launcher-check (" LAUNCHER_PACKAGE_NAME ") " LAUNCHER_VERSION "\n"
                  << std::flush;
        // The flush before this test makes a failed write, such as on a full disk, show in the
        // stream's state.
        return std::cout ? ExitClean : ExitErrors;
    }

    // The launcher reads "./pelmo.ini" from the folder it starts in; so does this check.
    const std::string folder = options.folder.empty() ? std::string(".") : options.folder;
    // A set error code counts as true, so the body runs on failure only. The test comes before the
    // check, so that a mistyped folder ends as a wrong call and not as a disc with errors.
    if (const std::error_code error = WhyNotEnterable(folder)) {
        std::cerr << "launcher-check: cannot open the folder " << folder << ": " << error.message()
                  << "\n";
        return ExitUsage;
    }

    // Kept until main returns, so that the font database is there while CheckDisc measures the
    // titles. A null pointer is no failure: the titles are then left unmeasured.
    const std::unique_ptr<QGuiApplication> fonts = MakeTitleFonts(argc, argv);
    const DiscCheck check = CheckDisc(folder);

    // The report is put together in memory and written in one go, so that a single test of
    // std::cout covers all of it.
    std::ostringstream out;
    if (options.json) {
        PrintJson(out, check);
    } else {
        // Shows the path as the author typed it, adding a slash only where it lacks one: "disc"
        // and "disc/" both give disc/pelmo.ini. back() needs a folder that is not empty, which the
        // first case sees to.
        const std::string shownFile =
            options.folder.empty()
                ? std::string(CatalogueFileName)
                : options.folder + (options.folder.back() == '/' ? "" : "/") + "pelmo.ini";
        PrintText(out, shownFile, check.catalogueExists, check.catalogue, check.messages);
        PrintProblems(out, check);
    }
    std::cout << out.str() << std::flush;
    // A report that could not be written ends the run before an image is made.
    if (!std::cout)
        return ExitErrors;
    // With an image asked for, MakeImage's result alone decides the exit code here.
    if (!options.image.output.empty())
        return MakeImage(options.image, folder, check) ? ExitClean : ExitErrors;
    return check.HasErrors() ? ExitErrors : ExitClean;
}
