// The player's parameter text and the error text: templates are outside input.

#include "catalogue/LaunchText.h"

#include <gtest/gtest.h>

namespace {

// Checks how a movie's path is put into a player's parameter template, as one text and as a list
// of arguments, and how a command and template together decide what is started. Both forms must
// read the template alike: the first %s takes the path, %% becomes one percent, other conversions
// are copied, and the text stops after 1023 bytes. TemplateTakesMovie is compared with
// FormatParams itself, so a change to one without the other fails here. The tests at the end sort
// file names by extension. Cases sit in tables, with text streamed into the checks to identify a
// failing row.
TEST(FormatParams, PutsThePathInPlaceOfTheFirstPercentS)
{
    struct Case {
        const char* what;
        std::string_view paramTemplate, expected;
    };
    const std::string_view path = "movies\\film.avi";
    // The template is scanned from left to right, and a %% is used up as a pair. So "%%s" gives a
    // percent and a plain s without the path, while in "%d%%" the first percent is copied with its
    // d and the pair after it shrinks to one. Once the path is in, a later %s is ordinary text.
    const Case cases[] = {
        {"bare", "%s", "movies\\film.avi"},
        {"quoted", "-fs \"%s\"", "-fs \"movies\\film.avi\""},
        {"no conversion", "--play", "--play"},
        {"empty", "", ""},
        {"doubled percent", "100%% %s", "100% movies\\film.avi"},
        {"doubled percent then s", "%%s", "%s"},
        {"second %s copied", "%s %s", "movies\\film.avi %s"},
        {"other conversions copied", "%d %n %x %p %S %ls %5s %-s", "%d %n %x %p %S %ls %5s %-s"},
        {"lone percent at the end", "%s %", "movies\\film.avi %"},
        {"only a percent", "%", "%"},
        {"conversion before the path", "%d%s", "%dmovies\\film.avi"},
        {"percent before doubled percent", "%d%%", "%d%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatParams(c.paramTemplate, path), c.expected) << c.what;
}

TEST(FormatParams, ThePathIsNeverReadAsATemplate)
{
    // The inserted bytes are not scanned again: the %% in this path keeps both percents, though
    // the same pair in a template would become one.
    EXPECT_EQ(FormatParams("%s", "100%% %s %n.avi"), "100%% %s %n.avi");
    EXPECT_EQ(FormatParams("[%s]", ""), "[]");
}

TEST(FormatParams, CutsAfter1023Bytes)
{
    const std::string longPath(2000, 'p');
    // Three bytes of template leave 1020 of the 1023 for the path.
    EXPECT_EQ(FormatParams("-x %s", longPath), "-x " + std::string(1020, 'p'));
    EXPECT_EQ(FormatParams(std::string(1023, 't'), "x").size(), 1023u);
    EXPECT_EQ(FormatParams(std::string(1022, 't') + "%s", "ab"), std::string(1022, 't') + "a");
    // The limit counts bytes written, not bytes of template: 1030 percents are 515 pairs and give
    // 515 percents. Cutting the template to 1023 bytes first would leave 511 pairs and a lone
    // percent, 512 in the result.
    EXPECT_EQ(FormatParams(std::string(1030, '%'), "x"), std::string(515, '%'));

    // UTF-8 text is cut before a character that does not fit whole, so it stays UTF-8...
    const std::string accents = std::string(1022, 'a') + "\xc3\xa9\xc3\xa9";
    // The first accented letter would need bytes 1023 and 1024, so the text ends one byte short of
    // the limit.
    EXPECT_EQ(FormatParams("%s", accents), std::string(1022, 'a'));
    // ...while other bytes are cut where the limit falls.
    const std::string cp1252 = std::string(1022, 'a') + "\xe9\xe9";
    EXPECT_EQ(FormatParams("%s", cp1252), std::string(1022, 'a') + "\xe9");
}

TEST(PlayerArguments, ThePathIsAlwaysOneArgumentOfItsOwnWord)
{
    using Words = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string_view paramTemplate, path;
        Words expected;
    };
    // The template's own quotes and blanks divide the words; those in the path are plain bytes.
    // Quotes around a word are dropped, three in a row stand for one quote character, and an empty
    // path still gives an empty argument, so the words after it keep their places. A template
    // without %s gets no path added.
    const Case cases[] = {
        {"blank in the name", "-fs %s", "Movies/Film two.avi", {"-fs", "Movies/Film two.avi"}},
        {"quoted template gives the same",
         "-fs \"%s\"",
         "Movies/Film two.avi",
         {"-fs", "Movies/Film two.avi"}},
        {"quotes in the name add nothing",
         "%s",
         "movies/a\" -rf \"b.avi",
         {"movies/a\" -rf \"b.avi"}},
        {"quotes in the name inside quotes",
         "\"%s\" --x",
         "movies/\"q\" \".avi",
         {"movies/\"q\" \".avi", "--x"}},
        {"path inside a word", "--file=%s", "movies/a b.avi", {"--file=movies/a b.avi"}},
        {"quoted words of the template",
         "--title \"my film\" %s",
         "m.avi",
         {"--title", "my film", "m.avi"}},
        {"three quotes are one quote", "\"\"\"x\"\"\" %s", "m.avi", {"\"x\"", "m.avi"}},
        {"blanks run together", "  -a \t %s  ", "m.avi", {"-a", "m.avi"}},
        {"no path", "-play", "m.avi", {"-play"}},
        {"empty template", "", "m.avi", {}},
        {"doubled percent", "100%% %s", "m.avi", {"100%", "m.avi"}},
        {"second %s stays text", "%s %s", "m.avi", {"m.avi", "%s"}},
        {"conversions in the name", "%s", "movies/%s%n %d.avi", {"movies/%s%n %d.avi"}},
        {"empty path is still an argument", "-x %s -y", "", {"-x", "", "-y"}},
        {"shell syntax is text",
         "$(id) ; `x` >o %s",
         "m.avi",
         {"$(id)", ";", "`x`", ">o", "m.avi"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerArguments(c.paramTemplate, c.path), c.expected) << c.what;
}

TEST(PlayerArguments, CutWhereTheParameterTextIsCut)
{
    using Words = std::vector<std::string>;
    EXPECT_EQ(PlayerArguments("-x %s", std::string(2000, 'p')),
              (Words{"-x", std::string(1020, 'p')}));
    // The cut falls inside the template, before %s is reached, so the path gives no argument.
    EXPECT_EQ(PlayerArguments(std::string(1100, 'p') + "%s", "m.avi"),
              Words{std::string(1023, 'p')});
    // 1021 bytes and a blank leave room for one byte of the path; the rest of it and -z are lost.
    EXPECT_EQ(PlayerArguments(std::string(1021, 't') + " %s -z", "ab"),
              (Words{std::string(1021, 't'), "a"}));
    const std::string accents = std::string(1020, 'a') + "\xc3\xa9\xc3\xa9";
    // The opening quote counts towards the limit: 1 + 1020 + 2 bytes make 1023. The second
    // accented letter and the closing quote are cut, and the unclosed word is still delivered.
    EXPECT_EQ(PlayerArguments("\"%s\"", accents), Words{std::string(1020, 'a') + "\xc3\xa9"});
}

TEST(TemplateTakesMovie, AsTheFormatterReadsTheTemplate)
{
    struct Case {
        // An owned string, because some rows are built with +; a string_view would point into a
        // temporary that is gone before the loop runs.
        std::string paramTemplate;
        bool takes;
    };
    const Case cases[] = {
        {"%s", true},
        {"--fs \"%s\"", true},
        {"--fs %%s", false},  // a percent and an s: the player gets "%s" itself
        {"--fs %%%s", true},  // a percent, then the movie
        {"100%% %s", true},
        {"-fullscreen", false},
        {"", false},
        {"%", false},
        {"%S %5s %ls", false},
        {"%d%s", true},
        {std::string(1022, 't') + "%s", true},   // the first byte of the path still fits
        {std::string(1023, 't') + "%s", false},  // cut before the path
        {std::string(2046, '%') + "%s", false},  // 1023 percents fill the text
    };
    // The comparison below needs a path that does not start with x: when just one byte of it fits,
    // the two texts differ in that byte alone, m against x.
    const std::string path = "movies\\film.avi";
    for (const Case& c : cases) {
        EXPECT_EQ(TemplateTakesMovie(c.paramTemplate), c.takes) << c.paramTemplate;
        // The formatter agrees: the path's first byte, and nothing else, is where the text grows.
        EXPECT_EQ(FormatParams(c.paramTemplate, path) != FormatParams(c.paramTemplate, "x" + path),
                  c.takes)
            << c.paramTemplate;
    }
}

TEST(FormatLaunchError, CommandBlankParamsCut)
{
    EXPECT_EQ(FormatLaunchError("mplayer", "movies\\film.avi"), "mplayer movies\\film.avi");
    // The blank is written even when both sides are empty.
    EXPECT_EQ(FormatLaunchError("", ""), " ");
    EXPECT_EQ(FormatLaunchError("%s%n", "%d"), "%s%n %d");
    // 600 bytes of command and the blank leave 1023 - 601 = 422 for the parameters.
    const std::string error = FormatLaunchError(std::string(600, 'c'), std::string(600, 'p'));
    EXPECT_EQ(error, std::string(600, 'c') + " " + std::string(422, 'p'));
}

}  // namespace

namespace {

TEST(RoutePlayer, ANewDiscsPlayerIsTheViewersOwn)
{
    struct Case {
        std::string command, paramTemplate;
        bool viewersOwn;
        std::string file;
        std::vector<std::string> arguments;
        bool takesMovie;
    };
    const std::string movie = "Movies/film.avi";
    // With a command of "0", which the loader also gives when the key is absent, or an empty one,
    // the movie itself becomes the file to start, without arguments. The whole text must match, so
    // "00" is a program. A web address as command keeps the movie among its arguments but reports
    // takesMovie false, as does a template whose %%s is plain text.
    const Case cases[] = {
        {"0", "0", true, movie, {}, true},
        {"", "", true, movie, {}, true},
        {"00", "%s", false, "00", {movie}, true},  // a program called "00"
        {"mpv", "--title=\"My film\" %s", false, "mpv", {"--title=My film", movie}, true},
        {"mpv", "--fs %%s", false, "mpv", {"--fs", "%s"}, false},
        {"https://example.org/play", "%s", false, "https://example.org/play", {movie}, false},
    };
    for (const Case& c : cases) {
        const PlayerStart start = RoutePlayer(c.command, c.paramTemplate, movie);
        EXPECT_EQ(start.viewersOwn, c.viewersOwn) << c.command;
        EXPECT_EQ(start.file, c.file) << c.command;
        EXPECT_EQ(start.arguments, c.arguments) << c.command;
        EXPECT_EQ(start.takesMovie, c.takesMovie) << c.command;
    }
}

TEST(IsWindowsProgramName, ByTheExtensionInAnyLetterCase)
{
    for (const char* name : {"mplayer.exe", "players\\MPLAYER.EXE", "setup.Com", "go.bat", "a.cmd"})
        EXPECT_TRUE(IsWindowsProgramName(name)) << name;
    // The last extension of the last path part decides, and both kinds of slash end a part:
    // ".exe\film" and "players.exe/zplayer" have no extension there, and a bare "exe" has no dot
    // before it.
    for (const char* name :
         {"play.sh", "notes.txt", "exe", ".exe\\film", "players.exe/zplayer", "film.exe.avi", ""})
        EXPECT_FALSE(IsWindowsProgramName(name)) << name;
}

TEST(IsRunByWindowsShell, ProgramsShortcutsScriptsAndInstallersButNoMovies)
{
    for (const char* name : {"run.exe", "RUN.BAT", "a.cmd", "a.com", "movies\\Film.lnk", "a.pif",
                             "a.scr", "a.vbs", "a.js", "a.msi", "a.reg", "a.url", "a.hta", "a.cpl",
                             "a.ps1", "a.wsf", "a.jar", "a.chm", "a.Settingcontent-MS"})
        EXPECT_TRUE(IsRunByWindowsShell(name)) << name;
    // The extension must match as a whole, so "film.exe2" is no program, and an inner one does not
    // count: "film.lnk.avi" is judged by .avi.
    for (const char* name :
         {"film.avi", "film.mpg", "film.mp4", "film.mkv", "film.wmv", "VTS_01_1.VOB",
          "film.lnk.avi", "lnk", "exe.d\\film", "film.", "", "film.exe2"})
        EXPECT_FALSE(IsRunByWindowsShell(name)) << name;
}

}  // namespace
