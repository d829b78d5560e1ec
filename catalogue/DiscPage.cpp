/*
 * Builds the disc's HTML menu in two steps. DiscPageContentOf turns the catalogue into plain UTF-8
 * texts and paths found on the disc, and MakeDiscPage writes these into one string without looking
 * at the disc. Escaping belongs to the second step alone, through HtmlText and UrlPath; a value
 * escaped earlier would be escaped twice. An empty path tells the second step that there is no
 * file, and the matching link or cover address is then left out.
 */
#include "catalogue/DiscPage.h"

#include "system/DiscEncoding.h"
#include "system/Unicode.h"

#include <algorithm>
#include <cctype>

namespace {

// What the page may load: its own folder's style, script and artwork and the disc's covers and
// videos. Nothing from the network, no inline script or style, no form, no other base.
constexpr const char* ContentSecurityPolicy =
    "default-src 'none'; img-src 'self'; media-src 'self'; style-src 'self'; script-src 'self'; "
    "base-uri 'none'; form-action 'none'";

constexpr const char* WindowCaption = "Tamble's DVD Video Launcher";

// The components of a path as the catalogue writes it (either separator), "." and empty ones
// dropped and ".." taking the one before away; nothing when it climbs out of the root.
bool Normalised(std::string_view path, std::string& joined)
{
    // The views point into path, so it must stay unchanged until they are joined. For
    // "Movies\.\a\..\film.avi" the dot is dropped, ".." takes "a" away, and "Movies/film.avi"
    // comes out.
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view component = path.substr(start, end - start);
        if (component == "..") {
            if (kept.empty())
                return false;
            kept.pop_back();
        } else if (!component.empty() && component != ".") {
            kept.push_back(component);
        }
        start = end + 1;
    }
    joined.clear();
    for (const std::string_view component : kept) {
        if (!joined.empty())
            joined += '/';
        joined += component;
    }
    // One component alone is refused: "Movies\x\.." leaves just the folder, and
    // "Movies\..\film.avi" just a name in the root. joined is filled even then, so callers must
    // heed the result.
    return kept.size() > 1;  // the folder and a name in it
}

// Gives an empty path for an empty name or one that Normalised refuses. A well-formed name whose
// file is missing still gives a path, since find hands it back as given, so the page keeps a link
// to it.
std::string FoundPath(std::string_view prefix, const std::string& name, const DiscPathFinder& find)
{
    std::string path;
    if (name.empty() || !Normalised(JoinPath(prefix, name), path))
        return {};
    return find(path);
}

// A description's lines with '\n' between them, as the window's description area breaks them.
std::string PageLines(const std::string& text)
{
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            // The LF of a CR LF pair is skipped so that the pair counts as one break: "a", CR, LF,
            // "b", CR, "c" becomes three lines.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

// Writes value as it stands between double quotes, so the caller must have passed it through
// HtmlText or UrlPath.
void Attribute(std::string& html, const char* name, const std::string& value)
{
    html += ' ';
    html += name;
    html += "=\"";
    html += value;
    html += '"';
}

}  // namespace

// find must hold a function, as it is called for the page's folder even when the catalogue is
// empty.
DiscPageContent DiscPageContentOf(const Catalogue& catalogue, const DiscPathFinder& find)
{
    DiscPageContent content;
    content.folder = find(DiscPageFolderName);
    for (const auto& entry : catalogue.Entries) {
        // The values fill DiscPageMovie by position, and its fields are all strings, so a swapped
        // pair would still compile. The picture's name is converted for display but goes to the
        // search unconverted.
        content.movies.push_back(
            {DiscBytesToUtf8(entry->Title), PageLines(DiscBytesToUtf8(entry->Description)),
             DiscBytesToUtf8(entry->Picture), FoundPath(ImagesPrefix, entry->Picture, find),
             FoundPath(MoviesPrefix, entry->Video, find)});
    }
    for (const auto& codec : catalogue.Codecs) {
        content.codecs.push_back(
            {DiscBytesToUtf8(codec->Name), FoundPath(CodecsPrefix, codec->Executable, find)});
    }
    return content;
}

std::string HtmlText(std::string_view utf8)
{
    std::string text;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> codePoint = NextUtf8CodePoint(utf8, pos);
        if (!codePoint) {
            AppendUtf8(text, 0xFFFD);
            ++pos;
            continue;
        }
        switch (*codePoint) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case '"':
                text += "&quot;";
                break;
            case '\'':
                text += "&#39;";
                break;
            // CR is not kept here and would come out as U+FFFD, so a description must have gone
            // through PageLines first.
            case '\n':
            case '\t':
                text += static_cast<char>(*codePoint);
                break;
            default:
                // Controls are no text a browser shows; U+FFFD marks where they stood.
                if (*codePoint < 0x20 || (*codePoint >= 0x7F && *codePoint <= 0x9F))
                    AppendUtf8(text, 0xFFFD);
                else
                    AppendUtf8(text, *codePoint);
        }
    }
    return text;
}

std::string UrlPath(std::string_view path)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string url;
    for (const char c : path) {
        // Where char is signed, a byte such as 0xE9 would be negative, which isalnum does not
        // accept and which would index outside Hex. As unsigned it splits into 14 and 9 and gives
        // "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
        } else {
            url += '%';
            url += Hex[byte >> 4];
            url += Hex[byte & 0xF];
        }
    }
    return url;
}

std::string VideoKind(std::string_view name)
{
    const std::size_t dot = name.find_last_of('.');
    // A separator after the last dot means that the dot belongs to a folder: "old.mp4/film" has no
    // extension.
    if (dot == std::string_view::npos || name.find_first_of("\\/", dot) != std::string_view::npos)
        return {};
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // clang-format off
    // The extensions of home videos and the types browsers are asked about for them.
    static constexpr std::pair<const char*, const char*> Kinds[] = {
        {"webm", "video/webm"}, {"mp4", "video/mp4"}, {"m4v", "video/mp4"},
        {"ogv", "video/ogg"}, {"ogg", "video/ogg"}, {"mov", "video/quicktime"},
        {"mkv", "video/x-matroska"}, {"avi", "video/x-msvideo"}, {"wmv", "video/x-ms-wmv"},
        {"mpg", "video/mpeg"}, {"mpeg", "video/mpeg"}, {"vob", "video/mpeg"},
        {"ts", "video/mp2t"}, {"3gp", "video/3gpp"}, {"flv", "video/x-flv"},
    };
    // clang-format on
    for (const auto& [known, kind] : Kinds) {
        if (extension == known)
            return kind;
    }
    return {};
}

std::string MakeDiscPage(const DiscPageContent& content)
{
    // The folder must not be empty, or the addresses would begin with "/" and no longer be
    // relative to the page.
    const std::string folder = UrlPath(content.folder) + "/";
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // A policy in a meta element governs only what follows it, so it must stay ahead of the style
    // and script. It is written unescaped and so must hold no double quote.
    html += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
    html += ContentSecurityPolicy;
    html += "\">\n<meta name=\"referrer\" content=\"no-referrer\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + HtmlText(WindowCaption) + "</title>\n";
    html += "<link rel=\"stylesheet\" href=\"" + folder + "menu.css\">\n";
    // defer runs the script after the whole page is parsed, so it can stand in the head and still
    // find the elements below.
    html += "<script src=\"" + folder + "menu.js\" defer></script>\n</head>\n<body>\n";
    html += "<main id=\"menu\">\n";
    html += "<img id=\"film-left\" src=\"" + folder + "film-left.png\" alt=\"\">\n";
    html += "<img id=\"film-right\" src=\"" + folder + "film-right.png\" alt=\"\">\n";
    html += "<h1><img id=\"header\" src=\"" + folder + "header.png\" alt=\"" +
            HtmlText(WindowCaption) + "\"></h1>\n";

    // Without script the first movie's cover and description stand, as the window starts.
    const DiscPageMovie* first = content.movies.empty() ? nullptr : &content.movies.front();
    html += "<img id=\"cover\" alt=\"\"";
    if (first && !first->coverPath.empty())
        Attribute(html, "src", UrlPath(first->coverPath));
    html += ">\n<p id=\"description\">";
    if (first)
        html += HtmlText(first->description);
    html += "</p>\n<p id=\"status\" role=\"status\"></p>\n";
    html += "<p id=\"note\" role=\"status\"></p>\n";

    html += "<ul id=\"movies\">\n";
    for (const DiscPageMovie& movie : content.movies) {
        html += "<li><a class=\"movie\"";
        if (movie.videoPath.empty()) {
            // No file: the link stays in the keyboard's order and says so when clicked.
            Attribute(html, "tabindex", "0");
            // An anchor without href is neither focusable nor announced as a link, so these
            // attributes supply both.
            Attribute(html, "role", "link");
            Attribute(html, "aria-disabled", "true");
        } else {
            Attribute(html, "href", UrlPath(movie.videoPath));
            Attribute(html, "data-kind", HtmlText(VideoKind(movie.videoPath)));
        }
        if (!movie.coverPath.empty())
            Attribute(html, "data-cover", UrlPath(movie.coverPath));
        Attribute(html, "data-picture", HtmlText(movie.picture));
        // A quoted attribute value may hold line feeds, so the description keeps its lines here.
        Attribute(html, "data-description", HtmlText(movie.description));
        html += "><span>" + HtmlText(movie.title) + "</span></a></li>\n";
    }
    html += "</ul>\n<ul id=\"codecs\">\n";
    for (const DiscPageCodec& codec : content.codecs) {
        html += "<li><a class=\"codec\"";
        // Without an installer the codec stays a bare anchor, which the keyboard does not reach.
        if (!codec.installerPath.empty())
            Attribute(html, "href", UrlPath(codec.installerPath));
        html += "><span>" + HtmlText(codec.name) + "</span></a></li>\n";
    }
    html += "</ul>\n</main>\n";

    html += "<div id=\"player\" hidden>\n<p id=\"playing\"></p>\n";
    // The player starts hidden and without a source, so without script the movies remain ordinary
    // links to their files.
    html += "<video id=\"video\" controls playsinline></video>\n";
    html += "<button id=\"back\" type=\"button\">Back to the menu</button>\n</div>\n";
    html += "</body>\n</html>\n";
    return html;
}
