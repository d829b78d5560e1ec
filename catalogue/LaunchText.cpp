#include "catalogue/LaunchText.h"

#include "system/DiscEncoding.h"

#include <algorithm>
#include <iterator>

namespace {

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The platform's formatter stops after FormattedTextLimit bytes. A text that is UTF-8 is cut
// before the character that would not fit whole, so that it stays UTF-8 and shows as written.
std::string CutFormatted(std::string text)
{
    if (text.size() <= FormattedTextLimit)
        return text;
    std::size_t cut = FormattedTextLimit;
    if (IsValidUtf8(text)) {
        while (cut > 0 && IsUtf8Continuation(text[cut]))
            --cut;
    }
    text.resize(cut);
    return text;
}

}  // namespace

std::string FormatParams(std::string_view paramTemplate, std::string_view path)
{
    std::string text;
    text.reserve(paramTemplate.size() + path.size());
    bool pathUsed = false;
    for (std::size_t i = 0; i < paramTemplate.size(); ++i) {
        const char c = paramTemplate[i];
        const char next = i + 1 < paramTemplate.size() ? paramTemplate[i + 1] : '\0';
        if (c == '%' && next == '%') {
            text.push_back('%');
            ++i;
        } else if (c == '%' && next == 's' && !pathUsed) {
            text.append(path);
            pathUsed = true;
            ++i;
        } else {
            // Any other conversion would read an argument that is not there: keep it as text.
            text.push_back(c);
        }
    }
    return CutFormatted(std::move(text));
}

namespace {

bool IsWordBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Splits text into words the way the program starter always has: quotes toggle a quoted stretch
// in which blanks are text; three quotes in a row stand for one quote character.
class WordSplitter {
public:
    // A character of the template, which may be a quote or a blank.
    void Character(char c)
    {
        if (c == '"') {
            if (++Quotes == 3) {
                Quotes = 0;
                Word.push_back(c);
                InWord = true;
            }
            return;
        }
        SettleQuotes();
        if (!Quoted && IsWordBreak(c)) {
            EndWord();
        } else {
            Word.push_back(c);
            InWord = true;
        }
    }

    // Bytes that are text whatever they hold: the movie's path, a percent from "%%".
    void Text(std::string_view text, bool isPath)
    {
        SettleQuotes();
        Word.append(text);
        InWord = InWord || !text.empty() || isPath;
    }

    std::vector<std::string> Finish()
    {
        EndWord();
        return std::move(Words);
    }

private:
    void SettleQuotes()
    {
        if (Quotes == 1)
            Quoted = !Quoted;
        Quotes = 0;
    }

    void EndWord()
    {
        if (InWord || !Word.empty())
            Words.push_back(std::move(Word));
        Word.clear();
        InWord = false;
    }

    std::vector<std::string> Words;
    std::string Word;
    bool InWord = false;  // a word has begun (the path's word counts even when the path is empty)
    bool Quoted = false;
    int Quotes = 0;
};

}  // namespace

std::vector<std::string> PlayerArguments(std::string_view paramTemplate, std::string_view path)
{
    // The same bytes as the parameter text, and no more of them.
    const std::size_t limit = FormatParams(paramTemplate, path).size();
    std::size_t produced = 0;
    WordSplitter words;
    bool pathUsed = false;
    for (std::size_t i = 0; i < paramTemplate.size() && produced < limit; ++i) {
        const char c = paramTemplate[i];
        const char next = i + 1 < paramTemplate.size() ? paramTemplate[i + 1] : '\0';
        if (c == '%' && next == '%') {
            words.Text("%", false);
            ++produced;
            ++i;
        } else if (c == '%' && next == 's' && !pathUsed) {
            const std::string_view shown = path.substr(0, limit - produced);
            words.Text(shown, true);
            produced += shown.size();
            pathUsed = true;
            ++i;
        } else {
            words.Character(c);
            ++produced;
        }
    }
    return words.Finish();
}

bool TemplateTakesMovie(std::string_view paramTemplate)
{
    std::size_t produced = 0;
    for (std::size_t i = 0; i < paramTemplate.size() && produced < FormattedTextLimit; ++i) {
        const char c = paramTemplate[i];
        const char next = i + 1 < paramTemplate.size() ? paramTemplate[i + 1] : '\0';
        if (c == '%' && next == 's')
            return true;
        if (c == '%' && next == '%')
            ++i;
        ++produced;
    }
    return false;
}

std::string FormatLaunchError(std::string_view command, std::string_view params)
{
    std::string text;
    text.reserve(command.size() + 1 + params.size());
    text.append(command);
    text.push_back(' ');
    text.append(params);
    return CutFormatted(std::move(text));
}

bool IsWebAddress(std::string_view text)
{
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (text.empty() || !isLetter(text[0]))
        return false;
    std::size_t i = 1;
    while (i < text.size() && (isLetter(text[i]) || (text[i] >= '0' && text[i] <= '9') ||
                               text[i] == '+' || text[i] == '.' || text[i] == '-'))
        ++i;
    return text.substr(i).starts_with("://");
}

std::string_view FileExtension(std::string_view name)
{
    const std::size_t dot = name.find_last_of(".\\/");
    if (dot == std::string_view::npos || name[dot] != '.')
        return {};
    return name.substr(dot + 1);
}

namespace {

// The extension in small letters.
std::string LowerExtension(std::string_view name)
{
    std::string extension(FileExtension(name));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

}  // namespace

bool IsWindowsProgramName(std::string_view name)
{
    const std::string extension = LowerExtension(name);
    return extension == "exe" || extension == "com" || extension == "bat" || extension == "cmd";
}

bool IsRunByWindowsShell(std::string_view name)
{
    // What Windows' own list of unsafe file types holds that a disc could carry: the shell starts
    // these, or hands them to the script host, the installer, the registry editor, the help viewer
    // or the control panel, which run what they hold.
    // clang-format off
    static constexpr std::string_view Run[] = {
        "application", "appref-ms", "bat", "chm", "cmd", "com", "cpl", "exe", "gadget", "hlp",
        "hta", "inf", "ins", "isp", "jar", "js", "jse", "lnk", "msc", "msh", "msh1", "msh2",
        "mshxml", "msi", "msp", "mst", "pif", "ps1", "ps1xml", "ps2", "ps2xml", "psc1", "psc2",
        "reg", "scf", "scr", "sct", "settingcontent-ms", "shb", "shs", "url", "vb", "vbe", "vbs",
        "ws", "wsc", "wsf", "wsh", "xnk",
    };
    // clang-format on
    const std::string extension = LowerExtension(name);
    return !extension.empty() &&
           std::find(std::begin(Run), std::end(Run), extension) != std::end(Run);
}

bool IsPlayerUnset(std::string_view command) { return command.empty() || command == "0"; }

PlayerStart RoutePlayer(std::string_view command, std::string_view paramTemplate,
                        std::string_view path)
{
    PlayerStart start;
    if (IsPlayerUnset(command)) {
        start.viewersOwn = true;
        start.file = path;
        return start;
    }
    start.file = command;
    start.arguments = PlayerArguments(paramTemplate, path);
    // A web address goes to the browser, which gets no arguments.
    start.takesMovie = !IsWebAddress(command) && TemplateTakesMovie(paramTemplate);
    return start;
}
