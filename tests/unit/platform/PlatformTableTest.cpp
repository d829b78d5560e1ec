// The seams' own rules, case by case: disc paths, file dialog filters, and the way a program
// start takes.

#include "platform/DiscPath.h"
#include "platform/FileDialog.h"
#include "platform/ShellOpen.h"
#include "system/CurrentDir.h"
#include "tests/support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A disc folder made current for the test: Images/Sub/Cover.JPG, movies/a b.avi, codecs/setup.sh
// (executable), notes.txt (a document), and a folder "Docs" beside a file "docs".
class DiscFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        before = CurrentFolder();
        WriteBytes(disc.File("Images/Sub/Cover.JPG"), "jpeg");
        WriteBytes(disc.File("movies/a b.avi"), "avi");
        WriteBytes(disc.File("codecs/setup.sh"), "#!/bin/sh\n");
        chmod(disc.File("codecs/setup.sh").c_str(), 0755);
        WriteBytes(disc.File("notes.txt"), "notes");
        std::filesystem::create_directory(disc.File("Docs"));
        WriteBytes(disc.File("docs"), "a file");
        MakeCurrent(disc.Path());
    }
    void TearDown() override { MakeCurrent(before); }

    TestFolder disc;
    std::string before;
};

using DiscPathResolution = DiscFolder;

TEST_F(DiscPathResolution, FollowsTheDiscsRules)
{
    struct Case {
        const char* discPath;
        const char* resolved;
    };
    const Case cases[] = {
        {"images\\sub\\cover.jpg", "Images/Sub/Cover.JPG"},  // every component by letter case
        {"Images/Sub/Cover.JPG", "Images/Sub/Cover.JPG"},    // as written
        {"IMAGES\\SUB\\COVER.JPG", "Images/Sub/Cover.JPG"},
        {"images\\", "Images/"},  // a trailing separator names the folder itself
        {"images\\\\sub\\cover.jpg", "Images/Sub/Cover.JPG"},  // empty components are skipped
        {"images\\sub\\..\\sub\\cover.jpg", "Images/Sub/../Sub/Cover.JPG"},  // ".." stays
        {"images\\missing\\cover.jpg", "Images/missing/cover.jpg"},  // missing parts as written
        {"movies\\A B.AVI", "movies/a b.avi"},
        {"docs", "docs"},  // the exact name wins over another letter case
        {"DOCS", "Docs"},  // else the first match
        {".\\notes.txt", "./notes.txt"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDiscPath(c.discPath), c.resolved) << c.discPath;

    // The same below the disc's root named explicitly, from wherever the process stands.
    const std::string root = disc.Path();
    TestFolder elsewhere;
    MakeCurrent(elsewhere.Path());
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDiscPath(root, c.discPath), root + "/" + c.resolved) << c.discPath;
    EXPECT_EQ(ResolveDiscPath(root, "/images"), "/images") << "an absolute path stays";
}

TEST(FileDialogFilter, PairsOfShownTextAndPatternsBecomeQtNameFilters)
{
    struct Case {
        const char* filter;
        QStringList nameFilters;
    };
    const Case cases[] = {
        {"JPEG-Files|*.jpg;*.jpeg|All Files (*.*)|*.*",
         {"JPEG-Files (*.jpg *.jpeg)", "All Files (*.*) (*)"}},
        {"AVI-Files (*.avi)|*.avi|MPG-Files (*.mpg,*.mpeg)|*.mpg;*.mpeg",
         {"AVI-Files (*.avi) (*.avi)", "MPG-Files (*.mpg,*.mpeg) (*.mpg *.mpeg)"}},
        {"Setup|setup.exe;;*.msi;", {"Setup (setup.exe *.msi)"}},  // empty patterns dropped
        {"Lonely|*.a|Odd", {"Lonely (*.a)"}},  // a shown text without patterns is left out
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogNameFilters(c.filter), c.nameFilters) << c.filter;
}

using ProgramStart = DiscFolder;

TEST_F(ProgramStart, TakesTheWayTheFileCalls)
{
    TestFolder bin;
    WriteBytes(bin.File("player"), "#!/bin/sh\n");
    chmod(bin.File("player").c_str(), 0755);
    WriteBytes(bin.File("not-runnable"), "text");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.Path().c_str(), 1);

    struct Case {
        const char* file;
        ShellOpenWay way;
        std::string target;
    };
    const std::string disc = CurrentFolder();
    const Case cases[] = {
        {"https://example.org/a b", ShellOpenWay::OpenWithDesktop, "https://example.org/a b"},
        {"mailto:someone", ShellOpenWay::NotFound, ""},  // no "//": a bare name, not on PATH
        {"player", ShellOpenWay::StartProgram, bin.File("player")},  // a bare name, on PATH
        {"not-runnable", ShellOpenWay::NotFound, ""},                // on PATH but not executable
        {"setup.sh", ShellOpenWay::NotFound, ""},  // bare names are not looked for here
        {"codecs\\SETUP.SH", ShellOpenWay::StartProgram, disc + "/codecs/setup.sh"},
        {".\\notes.txt", ShellOpenWay::OpenWithDesktop, "file://" + disc + "/./notes.txt"},
        {"movies\\a b.avi", ShellOpenWay::OpenWithDesktop, "file://" + disc + "/movies/a%20b.avi"},
        {"movies\\", ShellOpenWay::NotFound, ""},  // a folder
        {"movies\\gone.avi", ShellOpenWay::NotFound, ""},
    };
    for (const Case& c : cases) {
        const ShellOpenRoute route = RouteShellOpen(c.file);
        EXPECT_EQ(route.way, c.way) << c.file;
        EXPECT_EQ(route.target, c.target) << c.file;
    }
    setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
