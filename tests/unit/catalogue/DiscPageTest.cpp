// The disc's web page: no catalogue text or file name, whatever its bytes, reaches the page as
// anything but text and a path below the disc.

#include "catalogue/DiscPage.h"

#include <gtest/gtest.h>

namespace {

// Markup characters become references, even the ampersand of a reference already in the text.
// Control characters other than tab and line feed, and bytes that are not UTF-8, each become
// U+FFFD (EF BF BD).
TEST(HtmlText, EscapesEveryCharacterThatMarkupIsMadeOf)
{
    struct Case {
        const char* what;
        // A view can hold a NUL byte: the row with controls gives its length, 7, because a plain
        // literal would end at the NUL. Literals are split after some hex escapes so that a
        // following b or c is not taken for another hex digit.
        std::string_view text, expected;
    };
    // clang-format off
    // Hostile texts and what the page holds for them.
    const Case cases[] = {
        {"plain", "Summer at the Lake", "Summer at the Lake"},
        {"end of title", "</title><script>x()</script>",
         "&lt;/title&gt;&lt;script&gt;x()&lt;/script&gt;"},
        {"out of an attribute", "\"><img src=x onerror=x()>",
         "&quot;&gt;&lt;img src=x onerror=x()&gt;"},
        {"single quotes", "' onmouseover='x()", "&#39; onmouseover=&#39;x()"},
        {"references stay text", "&amp; &lt; &#60;", "&amp;amp; &amp;lt; &amp;#60;"},
        {"lines and tabs kept", "a\nb\tc", "a\nb\tc"},
        {"controls marked", std::string_view("a\x01" "b\x7f" "c\0d", 7),
         "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d"},
        {"C1 controls marked", "a\xC2\x85" "b", "a\xEF\xBF\xBD" "b"},
        {"carriage return marked", "a\rb", "a\xEF\xBF\xBD" "b"},
        {"not UTF-8", "caf\xE9", "caf\xEF\xBF\xBD"},
        {"UTF-8 kept", "\xC3\x9Cn\xC3\xAF \xE6\x98\xA0 \xF0\x9F\x8E\xAC",
         "\xC3\x9Cn\xC3\xAF \xE6\x98\xA0 \xF0\x9F\x8E\xAC"},
        {"empty", "", ""},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(HtmlText(c.text), c.expected) << c.what;
}

// Works on bytes and not on characters, so a name that is not UTF-8 still leads to its file. A
// percent sign in a name is encoded too: "d%20e" becomes "d%2520e", which the browser decodes to
// the name on the disc. Slashes stay, as they separate folders.
TEST(UrlPath, EncodesAllButUnreservedBytes)
{
    struct Case {
        const char* what;
        std::string_view path, expected;
    };
    const Case cases[] = {
        {"plain", "Movies/lake.avi", "Movies/lake.avi"},
        {"a scheme", "Movies/javascript:alert(1)", "Movies/javascript%3Aalert%281%29"},
        {"query, fragment, percent", "Images/a b#c?d%20e.jpg", "Images/a%20b%23c%3Fd%2520e.jpg"},
        {"quotes and markup", "Images/\"'<>&.jpg", "Images/%22%27%3C%3E%26.jpg"},
        {"non-ASCII bytes as they are", "Images/\xC3\xA9t\xE9.jpg", "Images/%C3%A9t%E9.jpg"},
        {"backslash", "Codecs/a\\b.exe", "Codecs/a%5Cb.exe"},
        {"unreserved", "Movies/A-z_0.9~", "Movies/A-z_0.9~"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlPath(c.path), c.expected) << c.what;
}

TEST(VideoKind, AsksTheBrowserByTheExtension)
{
    EXPECT_EQ(VideoKind("clip.webm"), "video/webm");
    // Case does not matter in the extension.
    EXPECT_EQ(VideoKind("CLIP.MP4"), "video/mp4");
    EXPECT_EQ(VideoKind("film.avi"), "video/x-msvideo");
    // The dot belongs to a folder here, so the file itself has no extension.
    EXPECT_EQ(VideoKind("sub.webm/film"), "");
    EXPECT_EQ(VideoKind("film"), "");
    // Only the last extension counts, and an unknown one gives an empty kind.
    EXPECT_EQ(VideoKind("film.webm.exe"), "");
}

// A catalogue with a single movie, so that a test varies only the file names it is about.
Catalogue OneMovie(const std::string& picture, const std::string& video)
{
    Catalogue catalogue;
    CEntry& entry = AppendEntry(catalogue.Entries);
    entry.Title = "Title";
    entry.Picture = picture;
    entry.Video = video;
    return catalogue;
}

TEST(DiscPageContentOf, FindsFilesBelowTheDiscOnly)
{
    struct Case {
        const char* what;
        std::string name, expected;  // expected: the path handed to the finder, or none
    };
    // Backslashes count as separators, and dot steps are resolved before the path is used:
    // "sub\..\.\lake.avi" enters sub, leaves it again and ends as movies/lake.avi. A name that
    // climbs above the movies folder, or names just that folder, gives no path at all. A leading
    // slash or a drive letter has no special meaning and stays below movies.
    const Case cases[] = {
        {"plain", "lake.avi", "movies/lake.avi"},
        {"a folder of its own", "sub\\lake.avi", "movies/sub/lake.avi"},
        {"dots inside", "sub\\..\\.\\lake.avi", "movies/lake.avi"},
        {"out of the disc", "..\\..\\etc\\passwd", ""},
        {"out by slashes", "../../x.webm", ""},
        {"the folder itself", "..", ""},
        {"none", "", ""},
        {"absolute stays below", "/etc/passwd", "movies/etc/passwd"},
        {"drive letter", "C:\\film.avi", "movies/C:/film.avi"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        // This finder stands in for the search on the disc. Putting "found/" in front shows both
        // which path it was asked for and that its answer is what ends up in the content.
        const DiscPageContent content =
            DiscPageContentOf(OneMovie("", c.name), [&asked](const std::string& path) {
                asked.push_back(path);
                return "found/" + path;
            });
        EXPECT_EQ(content.movies.at(0).videoPath, c.expected.empty() ? "" : "found/" + c.expected)
            << c.what;
        // The Menu folder is looked up through the finder as well, whatever the movie's name is.
        EXPECT_EQ(content.folder, "found/Menu") << c.what;
    }
}

TEST(DiscPageContentOf, ReadsTextsAsTheLauncherDoes)
{
    Catalogue catalogue = OneMovie("caf\xE9.jpg", "x.avi");
    // E9 alone is not valid UTF-8, so it is read as Windows-1252 and becomes C3 A9.
    catalogue.Entries[0]->Title = "Caf\xE9";  // Windows-1252
    catalogue.Entries[0]->Description = "one\r\ntwo\rthree";
    // These two bytes are valid UTF-8 already and must not be converted a second time.
    AppendCodec(catalogue.Codecs).Name = "\xC3\x9C";
    const DiscPageContent content =
        DiscPageContentOf(catalogue, [](const std::string& path) { return path; });
    EXPECT_EQ(content.movies[0].title, "Caf\xC3\xA9");
    // CR LF and a lone CR each become one LF.
    EXPECT_EQ(content.movies[0].description, "one\ntwo\nthree");
    EXPECT_EQ(content.movies[0].picture, "caf\xC3\xA9.jpg");
    // Only the text for display is converted. The path keeps the byte E9, since the file has to be
    // found under the name it has on the disc.
    EXPECT_EQ(content.movies[0].coverPath, "images/caf\xE9.jpg") << "the disc's own bytes";
    EXPECT_EQ(content.codecs[0].name, "\xC3\x9C");
    // The codec names no executable, so it gets no path, although this finder would return
    // anything it is asked for.
    EXPECT_EQ(content.codecs[0].installerPath, "");
}

// Whatever the catalogue holds, the page's markup is its own: one script (its own file), no
// handler, no style, and every address the page's own.
TEST(MakeDiscPage, NoCatalogueTextBecomesMarkup)
{
    // The content is filled in directly, without DiscPageContentOf, so the page has to do all the
    // escaping itself.
    DiscPageContent content;
    const std::string hostile =
        "</title><script>x()</script>\"'><img src=x onerror=x()>"
        "<style>*{}</style><a href=\"http://example.com/\">";
    content.movies.push_back({hostile, hostile + "\n" + hostile, hostile, "Images/" + hostile,
                              "Movies/javascript:alert(1)"});
    content.codecs.push_back({hostile, "Codecs/" + hostile});
    const std::string page = MakeDiscPage(content);
    // The search goes by the start of a tag, so "<a" also counts any longer tag name that begins
    // with an a.
    for (const char* markup : {"<script", "<img", "<style", "<a"}) {
        std::size_t count = 0;
        for (std::size_t at = page.find(markup); at != std::string::npos;
             at = page.find(markup, at + 1))
            ++count;
        // The page's own tags for one movie and one codec. These numbers have to follow when the
        // page's markup changes.
        const std::size_t own = std::string_view(markup) == "<script" ? 1
                                : std::string_view(markup) == "<img"  ? 4
                                : std::string_view(markup) == "<a"    ? 2
                                                                      : 0;
        EXPECT_EQ(count, own) << markup;
    }
    // Both searches must stop at the same place: the first "onerror=x" is then one whose closing
    // bracket is escaped.
    EXPECT_EQ(page.find("onerror=x"), page.find("onerror=x()&gt;")) << "only as text";
    // The hostile text holds this very sequence, but its quote must have become &quot;.
    EXPECT_EQ(page.find("href=\"http"), std::string::npos);
    EXPECT_NE(page.find("href=\"Movies/javascript%3Aalert%281%29\""), std::string::npos);
    EXPECT_NE(page.find("data-kind=\"\""), std::string::npos) << "an unknown kind";
    // With 'none' as the default, the browser loads only the kinds of content that the policy goes
    // on to allow.
    EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none';"),
              std::string::npos);
}

TEST(MakeDiscPage, AMovieWithoutVideoIsNoLinkToAFile)
{
    DiscPageContent content;
    content.movies.push_back({"No video", "", "", "", ""});
    const std::string page = MakeDiscPage(content);
    // Without an href the element is not focusable by itself, so tabindex and role keep it
    // reachable by keyboard and announced as a link, a disabled one.
    EXPECT_NE(page.find("<a class=\"movie\" tabindex=\"0\" role=\"link\" aria-disabled=\"true\""),
              std::string::npos);
    EXPECT_EQ(page.find("class=\"movie\" href"), std::string::npos);
    // With no cover the attribute is left out altogether and not written empty.
    EXPECT_EQ(page.find("data-cover"), std::string::npos);
}

}  // namespace
