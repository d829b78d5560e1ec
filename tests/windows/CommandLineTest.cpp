// Windows: the arguments of a started program come back from its command line exactly as given.

#include "system/CommandLine.h"
#include "system/WidePath.h"

#include <gtest/gtest.h>
#include <windows.h>
// shellapi.h needs windows.h first
#include <string>
#include <vector>

#include <shellapi.h>

namespace {

// What a program started with this command line tail gets, split by the system's own rules.
std::vector<std::string> ArgumentsOf(const std::string& tail)
{
    const std::wstring line = L"player.exe " + WidePath(tail);
    int count = 0;
    wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8Path(split[i]));
    LocalFree(split);
    return arguments;
}

TEST(WindowsCommandLine, EveryArgumentComesBackExactly)
{
    const std::vector<std::vector<std::string>> cases = {
        {"movies\\film.avi"},
        {"-fs", "movies\\birthday party.avi"},
        {"--title=a b", "movies\\a\tb.avi", "--loop"},
        {"", "after an empty one"},
        {"say \"hello\"", "a\\\"b", "\\\\server\\share\\x.avi"},
        {"ends in a backslash\\", "two\\\\", "plain\\"},
        {"Caf\xC3\xA9 \xE2\x80\x93 2024.avi"},
        {"100%", "&|<>^", "%PATH%"},
    };
    for (const auto& arguments : cases)
        EXPECT_EQ(ArgumentsOf(CommandLineOf(arguments)), arguments) << CommandLineOf(arguments);
}

TEST(WindowsCommandLine, SimpleArgumentsStayUnquoted)
{
    EXPECT_EQ(CommandLineOf({"-fs", "movies\\film.avi"}), "-fs movies\\film.avi");
    EXPECT_EQ(CommandLineOf({}), "");
}

}  // namespace
