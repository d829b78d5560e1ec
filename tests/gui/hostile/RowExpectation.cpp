/*
 * Turns the text of an expected.txt into a RowExpectation and refuses one that contradicts itself.
 * ReadExpectation takes the text line by line; Split cuts a line into keyword, button number and
 * text, and Apply checks these and stores them. Rules that span several lines are checked after
 * the last line, so statements may come in any order. Problems travel back as texts, and the first
 * one ends the reading.
 */
#include "tests/gui/hostile/RowExpectation.h"

#include <charconv>
#include <optional>

namespace {

// The whole text has to be the number: "", "12a" and "+3" are refused. "-3" is accepted, so
// callers check the range themselves.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes a token stands for, or nothing when the braces hold no token.
std::optional<std::string> TokenBytes(std::string_view token)
{
    if (token == "CR")
        return "\r";
    if (token == "LF")
        return "\n";
    if (token == "TAB")
        return "\t";
    // "x4F" gives 4 * 16 + 15 = 79, the byte for 'O'.
    if (token.size() == 3 && token[0] == 'x' && HexDigit(token[1]) >= 0 && HexDigit(token[2]) >= 0)
        return std::string(1, static_cast<char>(HexDigit(token[1]) * 16 + HexDigit(token[2])));
    const std::size_t star = token.find('*');
    // Exactly one character must follow the first star: in "8191*T" the star is at 4 and 4 + 2 is
    // the size, 6. A count of 0 is a valid token that expands to nothing.
    if (star != std::string_view::npos && star + 2 == token.size()) {
        if (const std::optional<int> count = Number(token.substr(0, star)); count && *count >= 0)
            return std::string(static_cast<std::size_t>(*count), token.back());
    }
    return std::nullopt;
}

// The views point into the text given to ReadExpectation and are valid only as long as that text
// is.
struct Statement {
    std::string_view keyword;   // "status" of "status 2: text"
    std::optional<int> button;  // 2 of "status 2: text"
    std::string_view text;      // what follows ": "
};

std::optional<Statement> Split(std::string_view line)
{
    // The first colon divides the line, so the text after it may contain more of them.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    Statement statement;
    std::string_view head = line.substr(0, colon);
    if (const std::size_t blank = head.find(' '); blank != std::string_view::npos) {
        statement.button = Number(head.substr(blank + 1));
        if (!statement.button)
            return std::nullopt;
        head = head.substr(0, blank);
    }
    statement.keyword = head;
    statement.text = line.substr(colon + 1);
    // Only one blank is dropped; further ones belong to the text.
    if (!statement.text.empty() && statement.text.front() == ' ')
        statement.text.remove_prefix(1);
    return statement;
}

// Applies one statement; returns what is wrong with it, or an empty text.
std::string Apply(const Statement& s, RowExpectation& e)
{
    const std::string text = ExpandText(s.text);
    const std::string_view k = s.keyword;
    if (s.button) {
        const int n = *s.button;
        // Buttons 1 to 10 are the movie buttons, 11 to 17 the codec buttons.
        if (n < 1 || n > 17)
            return "no such button";
        // A repeated caption or preview replaces the earlier one, while repeated clicks are added
        // in file order.
        if (k == "caption")
            e.captions[n] = text;
        else if (k == "status" || k == "cover" || k == "description") {
            if (n > 10)
                return "only movie buttons have a preview";
            (k == "status" ? e.statuses : k == "cover" ? e.covers : e.descriptions)[n] = text;
        } else if (k == "click") {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (text.rfind("start ", 0) != 0 && text.rfind("box ", 0) != 0)
                return "a click either starts something or shows a box";
            e.clicks[n].push_back(text);
        } else
            return "unknown statement";
        return {};
    }
    // Kept unexpanded: MakeOnDisc splits the directive at blanks and expands the text of append
    // itself, so expanding here could shift its words.
    if (k == "make")
        e.makes.emplace_back(s.text);
    else if (k == "shell") {
        if (s.text != "real")
            return "shell: takes only \"real\"";
        e.realShell = true;
    } else if (k == "shell-refuses")
        e.shellRefuses = text;
    else if (k == "load")
        e.loadBoxes.push_back(text);
    else if (k == "buttons") {
        const std::size_t blank = s.text.find(' ');
        const std::optional<int> movies = Number(s.text.substr(0, blank));
        // For "3 2" the blank is at 1, giving 3 and 2. Without a blank there is no codec count,
        // and the statement is refused.
        const std::optional<int> codecs =
            blank == std::string_view::npos ? std::nullopt : Number(s.text.substr(blank + 1));
        if (!movies || !codecs || *movies < 0 || *movies > 10 || *codecs < 0 || *codecs > 7)
            return "buttons: takes the numbers of movie and codec buttons";
        e.movieButtons = *movies;
        e.codecButtons = *codecs;
    } else if (k == "args")
        e.arguments.push_back(text);
    else
        return "unknown statement";
    return {};
}

}  // namespace

std::string ExpandText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                if (const auto bytes = TokenBytes(text.substr(i + 1, close - i - 1))) {
                    out += *bytes;
                    // The loop's ++i then steps past the closing brace. Expanded bytes are not
                    // searched for tokens again.
                    i = close;
                    continue;
                }
            }
        }
        // A brace that opens no token is copied as it is and the search goes on at the next
        // character, so "{{LF}" gives '{' and a line feed.
        out.push_back(text[i]);
    }
    return out;
}

// On failure the expectation keeps whatever the lines before the bad one have stored.
std::string ReadExpectation(std::string_view fileText, RowExpectation& expectation)
{
    bool buttonsGiven = false;
    int lineNumber = 0;
    while (!fileText.empty()) {
        ++lineNumber;
        const std::size_t end = fileText.find('\n');
        const std::string_view line = fileText.substr(0, end);
        fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::optional<Statement> statement = Split(line);
        std::string problem = statement ? Apply(*statement, expectation) : "not a statement";
        // A flag is needed because "buttons: 0 0" leaves the counts at their defaults.
        if (statement && statement->keyword == "buttons")
            buttonsGiven = true;
        if (!problem.empty())
            return "line " + std::to_string(lineNumber) + ": " + problem;
    }
    if (!buttonsGiven)
        return "no buttons: line";
    // The test looks each of these up with statuses.at(n), which throws when the entry is missing.
    for (int n = 1; n <= expectation.movieButtons; ++n) {
        if (!expectation.statuses.count(n))
            return "no status line given for movie button " + std::to_string(n);
    }
    // A statement about a button that is not shown would never be checked.
    const auto shown = [&](int n) {
        // With 3 movie and 2 codec buttons, 1 to 3 and 11 to 12 are shown.
        return n <= expectation.movieButtons || (n > 10 && n - 10 <= expectation.codecButtons);
    };
    for (const auto* previews :
         {&expectation.statuses, &expectation.covers, &expectation.descriptions}) {
        for (const auto& [n, text] : *previews) {
            if (n > expectation.movieButtons)
                return "a preview of movie button " + std::to_string(n) + ", which is not shown";
        }
    }
    for (const auto& [n, text] : expectation.captions) {
        if (!shown(n))
            return "a caption of Button" + std::to_string(n) + ", which is not shown";
    }
    for (const auto& [n, events] : expectation.clicks) {
        if (!shown(n))
            return "a click on Button" + std::to_string(n) + ", which is not shown";
    }
    if (!expectation.arguments.empty() && !expectation.realShell)
        return "args: needs shell: real";
    return {};
}
