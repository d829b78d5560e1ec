// The table of the disc's start files and the README's table of the disc's root say the same.

#include "platform/DiscStartFiles.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The names in the first column of the README's table of what the disc's root must hold.
std::set<std::string> ReadmeRootNames()
{
    std::ifstream readme(LAUNCHER_README);
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    const std::size_t table = all.find("| in the root | what it is |");
    std::set<std::string> names;
    // An empty set tells the test that the table was not found, which is also the result when the
    // README cannot be read.
    if (table == std::string::npos)
        return names;
    std::istringstream lines(all.substr(table));
    std::string line;
    // Drops the heading row, where the search stopped.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(' ');
        // The first line that does not start with a bar, leading spaces aside, ends the table.
        if (start == std::string::npos || line[start] != '|')
            break;
        const std::string first = line.substr(start + 1, line.find('|', start + 1) - start - 1);
        // Backticks are taken in pairs: from the opening one, the step finds its closing one and
        // then the next opening one. A cell holding `a`, `b/` yields a and then b.
        for (std::size_t open = first.find('`'); open != std::string::npos;
             open = first.find('`', first.find('`', open + 1) + 1)) {
            std::string name = first.substr(open + 1, first.find('`', open + 1) - open - 1);
            // Folders lose their closing slash so that they compare equal to plain names.
            if (!name.empty() && name.back() == '/')
                name.pop_back();
            names.insert(name);
        }
    }
    return names;
}

TEST(DiscStartFiles, TheReadmeNamesEachStartFile)
{
    const std::set<std::string> readme = ReadmeRootNames();
    ASSERT_FALSE(readme.empty()) << "no table of the disc's root in " << LAUNCHER_README;
    // Checked in one direction: a name that only the README has does not fail the test.
    for (const DiscStartFile& file : DiscStartFiles)
        EXPECT_TRUE(readme.contains(file.name)) << file.name;
}

TEST(DiscStartFiles, EachProgramInitCopiesHasItsBuild)
{
    for (const DiscStartFile& file : DiscStartFiles) {
        const bool copied = std::string(file.madeBy).starts_with("Init copies");
        // Holds both ways: a copied program must name a build, and any other file must leave it
        // empty. The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(copied, std::string(file.build) != "") << file.name;
    }
    EXPECT_EQ(FindStartFile("autorun.sh")->mode, StartFileMode::Runnable);
    EXPECT_EQ(FindStartFile("Open me in a browser.html")->mode, StartFileMode::ReadOnly);
    EXPECT_EQ(FindStartFile("AUTORUN.SH"), nullptr) << "Linux reads names as spelled";
}

}  // namespace
