// launcher-check: the disc author's quick look at a catalogue. Loads DIR/pelmo.ini exactly as the
// launcher does at start-up and prints what the launcher would show, as text or as JSON.

#include "catalogue/CatalogueFile.h"
#include "catalogue/DiscEncoding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ExitLoaded = 0;
constexpr int ExitOutputFailed = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "Usage: launcher-check [--json] [DIR]\n"
    "Loads DIR/pelmo.ini (DIR: the current folder when not given) as the launcher does at "
    "start-up\n"
    "and prints the player, its parameter template, the movies, the codec installers and the\n"
    "messages loading would show. --json prints the same as one JSON object.\n";

struct Message {
    std::string text;
    std::string caption;
};

struct Options {
    bool json = false;
    bool help = false;
    std::string folder;
};

bool ParseArguments(int argc, char** argv, Options& options)
{
    bool folderGiven = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && argument == "--json") {
            options.json = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            options.help = true;
        } else if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            std::cerr << "launcher-check: unknown option " << argument << "\n";
            return false;
        } else if (folderGiven) {
            std::cerr << "launcher-check: only one folder may be given\n";
            return false;
        } else {
            options.folder = argument;
            folderGiven = true;
        }
    }
    return true;
}

// Catalogue text for a terminal: decoded to UTF-8, between quotes so that blanks at the ends
// show, control characters as escapes so that a catalogue cannot drive the terminal.
std::string Printable(const std::string& bytes)
{
    const std::string text = DiscBytesToUtf8(bytes);
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1Control = byte == 0xC2 && i + 1 < text.size() &&
                               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                               static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        char escape[8];
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else if (c1Control) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(text[++i]));
            shown += escape;
        } else {
            shown.push_back(text[i]);
        }
    }
    return shown + '"';
}

// "  1  " for the first item: the number right-aligned, so that the fields line up.
std::string Numbered(std::size_t index)
{
    const std::string number = std::to_string(index + 1);
    return std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "  ";
}

std::vector<std::string> DescriptionLines(const std::string& description)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = description.find("\r\n", start);
        lines.push_back(description.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

void PrintText(std::ostream& out, const std::string& file, bool fileExists,
               const Catalogue& catalogue, const std::vector<Message>& messages)
{
    out << "Catalogue: " << file << (fileExists ? "" : " (missing: every value takes its default)")
        << "\n";
    out << "Player:    " << Printable(catalogue.Command) << "\n";
    out << "Template:  " << Printable(catalogue.Params) << "\n";
    out << "Movies:    " << catalogue.Entries.size() << "\n";
    for (std::size_t i = 0; i < catalogue.Entries.size(); ++i) {
        const CEntry& entry = *catalogue.Entries[i];
        out << Numbered(i) << "Title:       " << Printable(entry.Title) << "\n";
        out << "     Picture:     " << Printable(entry.Picture) << "\n";
        out << "     Video:       " << Printable(entry.Video) << "\n";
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

std::string JsonString(const std::string& bytes)
{
    const std::string text = DiscBytesToUtf8(bytes);
    std::string json = "\"";
    for (char c : text) {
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

void PrintJson(std::ostream& out, const Catalogue& catalogue, const std::vector<Message>& messages)
{
    out << "{\n";
    out << "  \"command\": " << JsonString(catalogue.Command) << ",\n";
    out << "  \"params\": " << JsonString(catalogue.Params) << ",\n";
    out << "  \"entries\": [";
    for (std::size_t i = 0; i < catalogue.Entries.size(); ++i) {
        const CEntry& entry = *catalogue.Entries[i];
        out << (i ? "," : "") << "\n    {\n"
            << "      \"title\": " << JsonString(entry.Title) << ",\n"
            << "      \"picture\": " << JsonString(entry.Picture) << ",\n"
            << "      \"video\": " << JsonString(entry.Video) << ",\n"
            << "      \"description\": " << JsonString(entry.Description) << "\n"
            << "    }";
    }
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
    out << (messages.empty() ? "]\n" : "\n  ]\n");
    out << "}\n";
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::cerr << Usage;
        return ExitUsage;
    }
    if (options.help) {
        std::cout << Usage;
        return ExitLoaded;
    }

    // The launcher reads "./pelmo.ini" from the folder it starts in; so does this check.
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) {
        std::cerr << "launcher-check: cannot open the folder " << options.folder << ": "
                  << std::strerror(errno) << "\n";
        return ExitUsage;
    }

    std::vector<Message> messages;
    Catalogue catalogue;
    LoadCatalogue(catalogue, CatalogueFileName,
                  [&](const std::string& text, const std::string& caption) {
                      messages.push_back({text, caption});
                  });

    std::ostringstream out;
    if (options.json) {
        PrintJson(out, catalogue, messages);
    } else {
        struct stat status {};
        const bool fileExists = stat(CatalogueFileName, &status) == 0;
        const std::string shownFile =
            options.folder.empty()
                ? std::string(CatalogueFileName)
                : options.folder + (options.folder.back() == '/' ? "" : "/") + "pelmo.ini";
        PrintText(out, shownFile, fileExists, catalogue, messages);
    }
    std::cout << out.str() << std::flush;
    return std::cout ? ExitLoaded : ExitOutputFailed;
}
