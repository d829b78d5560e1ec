// Windows: the movie's path reaches the player as one argument, however the template is written.

#include "catalogue/LaunchArgument.h"
#include "catalogue/LaunchText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>
// shellapi.h needs windows.h first
#include <shellapi.h>

namespace {

// The arguments a program gets from this command line tail, split by the system's own rules.
std::vector<std::string> ArgumentsOf(const std::string& params)
{
    // The system takes the first word for the program's name and splits it by other rules, so one
    // is put in front and skipped below. Widening char by char is enough for the ASCII used here.
    const std::wstring line = L"player.exe " + std::wstring(params.begin(), params.end());
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i) {
        const std::wstring argument = arguments[i];
        result.emplace_back(argument.begin(), argument.end());
    }
    // The array and its strings are one block owned by the caller, freed only after the copies are
    // made.
    LocalFree(arguments);
    return result;
}

struct Case {
    const char* paramTemplate;
    const char* path;
    std::vector<std::string> arguments;
};

TEST(WindowsPathForParams, ThePathIsExactlyOneArgument)
{
    // The last row is the subtle one: a backslash right before a closing quote would escape it,
    // yet the argument must arrive with exactly one backslash. A tab needs quoting as a blank
    // does.
    const Case cases[] = {
        {"%s", "movies\\film.avi", {"movies\\film.avi"}},
        {"%s", "movies\\Film two.avi", {"movies\\Film two.avi"}},
        {"-fs %s", "movies\\Film two.avi", {"-fs", "movies\\Film two.avi"}},
        {"-fs \"%s\"", "movies\\Film two.avi", {"-fs", "movies\\Film two.avi"}},
        {"-fs \"%s\" --loop", "movies\\film.avi", {"-fs", "movies\\film.avi", "--loop"}},
        {"--title=\"a b\" %s", "movies\\a\tb.avi", {"--title=a b", "movies\\a\tb.avi"}},
        {"100%% %s", "movies\\a b.avi", {"100%", "movies\\a b.avi"}},
        {"%s", "folder with blank\\", {"folder with blank\\"}},
    };
    for (const Case& c : cases) {
        // The template goes into both calls, because quotes it already has decide whether the path
        // gets its own.
        const std::string params =
            FormatParams(c.paramTemplate, PathForParams(c.paramTemplate, c.path));
        EXPECT_EQ(ArgumentsOf(params), c.arguments) << c.paramTemplate << " with " << c.path;
    }
}

TEST(WindowsPathForParams, APathWithoutBlanksIsLeftAsItIs)
{
    EXPECT_EQ(PathForParams("%s", "movies\\film.avi"), "movies\\film.avi");
    // The template quotes the path itself, so a second pair would end the quoting early and split
    // the path at its blank.
    EXPECT_EQ(PathForParams("\"%s\"", "movies\\a b.avi"), "movies\\a b.avi");
}

}  // namespace
