// The disc as its viewers get it, one folder a row: launcher-check checks the folder and writes its
// image, the image is read back through the Joliet tree (Windows) and the Rock Ridge tree (Linux),
// and each row states what each viewer gets, what the tool said and its exit code. libarchive
// (bsdtar) reads every image too, as a reader of its own.

#include "catalogue/CatalogueFile.h"
#include "check/DiscImage.h"
#include "platform/DiscPageFiles.h"
#include "platform/InitDiscFolder.h"
#include "tests/support/TestFolder.h"
#include "tests/unit/check/LinuxProgramStandIn.h"
#include "tests/unit/jpeg/JpegFixtures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The files it names are among those Disc's constructor writes: the cover under Images, the film
// under Movies, the installer under Codecs. Disc::Rename finds a value by the '=' before it and
// the CRLF after it, so both must stay. Rows take the expected size of pelmo.ini from this text,
// which holds as long as the row leaves the catalogue alone.
const std::string Catalogue =
    "[Global]\r\n"
    "Entries=1\r\n"
    "Command=player\\play.sh\r\n"
    "Params=\"%s\"\r\n"
    "Codecs=1\r\n"
    "Codec0=Codec Pack\r\n"
    "CodecExe0=setup.exe\r\n"
    "[Section1]\r\nTitle=First\r\nJPG=cover1.jpg\r\nVideo=film1.avi\r\n";

// A disc folder with nothing wrong, and the image's place outside it.
class Disc {
public:
    // The rows rely on the lengths of these texts: "film one" is 8 bytes and is expected as "file
    // 8", the text of launcher.exe is 32 bytes and play.sh is 10. Changing a text means changing
    // the rows that state its size.
    Disc()
    {
        Write("pelmo.ini", Catalogue);
        Write("autorun.inf", "[AUTORUN]\r\nopen=launcher.exe\r\n");
        Write("launcher.exe", "stand-in for the Windows program");
        Write("Images/cover1.jpg", Cover());
        Write("Movies/film1.avi", "film one");
        Write("Codecs/setup.exe", "installer");
        Write("player/play.sh", "#!/bin/sh\n");
        fs::permissions(Path("player/play.sh"), fs::perms(0755));
        Write("autorun.sh", LinuxAutorunText);
        Write("launcher-linux", LinuxProgramStandIn());
        fs::permissions(Path("autorun.sh"), fs::perms(0755));
        fs::permissions(Path("launcher-linux"), fs::perms(0755));
        // This folder must exist before a row runs: the row with links writes through "out/..",
        // which resolves only when out is there, and a failed run is judged by out being empty.
        fs::create_directory(Out());
    }

    // Static, so that the table of rows can ask for its size without a Disc. The rows encode the
    // picture again for that, which relies on the same picture giving the same number of bytes
    // each time.
    static std::string Cover()
    {
        return jpegfixtures::Encode(QSize(40, 60), jpegfixtures::Flat(0xff3060c0)).toStdString();
    }

    std::string Folder() const { return Root.File("disc"); }
    // The web page as Save leaves it with the catalogue as the row made it.
    void SavePage()
    {
        // The constant Catalogue hides the type of the same name, so the word struct is needed to
        // reach the type.
        struct Catalogue catalogue;
        LoadCatalogue(catalogue, Path("pelmo.ini"), [](const std::string&, const std::string&) {});
        ASSERT_FALSE(WriteDiscPage(Folder(), catalogue).error);
    }
    std::string Path(const std::string& name) const { return Folder() + "/" + name; }
    std::string Out() const { return Root.File("out"); }
    std::string Image() const { return Out() + "/disc.iso"; }

    void Write(const std::string& name, const std::string& bytes)
    {
        // For a name without a slash the parent is the disc folder itself, so the constructor's
        // first Write also makes sure that folder is there.
        fs::create_directories(fs::path(Path(name)).parent_path());
        WriteBytes(Path(name), bytes);
    }
    // Renames a file and the catalogue's mention of it.
    void Rename(const std::string& from, const std::string& to)
    {
        // Both names are relative to the disc folder, but the catalogue gets the bare file name,
        // so the file has to stay in the folder it was in.
        fs::rename(Path(from), Path(to));
        std::string text = ReadBytes(Path("pelmo.ini"));
        const std::string oldName = fs::path(from).filename().string();
        // For film1.avi this looks for "=film1.avi" and a CRLF, which matches a whole value and
        // not the tail of a longer name. The position found is that of the '=', so the replacement
        // starts one further on, and the first match is the one changed.
        const std::size_t at = text.find("=" + oldName + "\r\n");
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at + 1, oldName.size(), fs::path(to).filename().string());
        WriteBytes(Path("pelmo.ini"), text);
    }
    // truncate lengthens the empty file without writing data: it reads as zeros up to the size
    // asked for, and takes next to no room where the file system supports holes. The 30 GB
    // catalogue depends on that.
    void Sparse(const std::string& name, std::uint64_t size)
    {
        Write(name, "");
        ASSERT_EQ(truncate(Path(name).c_str(), static_cast<off_t>(size)), 0);
    }

private:
    // Holds "disc" and "out" side by side, so writing the image to out does not change the folder
    // being imaged.
    TestFolder Root;
};

struct ToolRun {
    // Stays -1 when popen fails, and is set to -1 when the command did not exit normally. The rows
    // expect 0 or 1, so either case fails the test.
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// Makes one shell word of an argument. Inside single quotes the shell changes nothing, and a quote
// within the argument is written by closing, escaping and reopening: it's becomes 'it'\''s'.
// Spaces, semicolons and control characters so reach the tool as they are.
std::string Quoted(const std::string& argument)
{
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ToolRun LauncherCheck(const std::vector<std::string>& arguments)
{
    std::string command = Quoted(LAUNCHER_CHECK);
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    ToolRun run;
    // popen hands over a single stream, so standard error is joined to it; otherwise the errors
    // the rows look for would be missing from the output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    // fread gives 0 at the end of the output, which ends the loop. Reading to the end before
    // pclose keeps a tool that prints a lot from blocking on a full pipe or losing text.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, got);
    const int status = pclose(pipe);
    // A program the shell cannot find comes through here as the shell's own exit code 127, not as
    // -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What a viewer gets of one path: "file 8", "folder"; with the permission bits on Linux
// ("file 8 0444"); "-" when there is nothing under that name.
std::map<std::string, std::string> Viewed(const ImageListing& listing, bool modes)
{
    // Holds just the paths that exist. The "-" is put in by the test body when a lookup finds
    // nothing.
    std::map<std::string, std::string> viewed;
    for (const ImageEntry& entry : listing.entries) {
        std::string what = entry.kind == ImageEntry::Kind::File
                               ? "file " + std::to_string(entry.size)
                           : entry.kind == ImageEntry::Kind::Folder ? std::string("folder")
                           : entry.kind == ImageEntry::Kind::Link   ? std::string("link")
                                                                    : std::string("other");
        if (modes) {
            // A space, four octal digits and the terminator take six of the eight characters: mode
            // 0444 gives " 0444". snprintf cuts off a longer text instead of writing past the end.
            char mode[8];
            std::snprintf(mode, sizeof mode, " %04o", entry.mode);
            what += mode;
        }
        viewed[entry.path] = what;
    }
    return viewed;
}

// The paths libarchive lists, without "./" and the trailing '/' of folders.
std::set<std::string> ArchiveNames(const std::string& image)
{
    std::set<std::string> names;
    // What bsdtar complains about is read as lines too, so a message turns into a name the image's
    // listing lacks, and the comparison shows it.
    FILE* list = popen(("bsdtar -tf " + Quoted(image) + " 2>&1").c_str(), "r");
    if (list == nullptr)
        return names;
    char line[8192];
    while (std::fgets(line, sizeof line, list) != nullptr) {
        std::string name(line);
        // Takes off the newline and a folder's slash: "./Movies/" becomes "./Movies" here and
        // "Movies" below. The root's "./" becomes ".", which the prefix test leaves alone and the
        // last test drops.
        name.erase(name.find_last_not_of("\n/") + 1);
        if (name.starts_with("./"))
            name.erase(0, 2);
        if (name != ".")
            names.insert(name);
    }
    // A failing exit status adds a made-up name, so that a listing that looks complete does not
    // pass after an error.
    if (pclose(list) != 0)
        names.insert("(bsdtar failed)");
    return names;
}

struct Row {
    const char* name;
    // Runs on the finished clean disc, before the test body writes the web page, so the page is
    // made from the catalogue as changed here.
    std::function<void(Disc&)> make;
    std::vector<std::string> options;  // before the folder; --image OUT is given
    int exitCode;
    // Each is looked for anywhere in the output, so their order is not checked. "{disc}" in a text
    // is replaced by the folder's path, which is not known until the test runs.
    std::vector<std::string> said;  // lines (or parts of lines) the tool printed
    // What each viewer gets: path and what (as Viewed says), "-" for nothing under that name.
    std::vector<std::pair<std::string, std::string>> windows;
    // A path missing from a list is not compared by it, so a name that must be absent has to be
    // listed with "-". Neither list is read for a row with a failing exit code or an output of its
    // own.
    std::vector<std::pair<std::string, std::string>> linux;
    std::string output = {};  // the image's name inside the disc folder; empty: outside it
};

// 100 letters and the 10 characters of "-extra.avi" make 110, seven more than the 103 Joliet
// holds.
const std::string Long110 = std::string(100, 'L') + "-extra.avi";
// The last character before ".avi" takes four bytes in UTF-8 and two units, a surrogate pair, in
// UTF-16, so it shows whether the Joliet tree keeps both halves.
const std::string Party = "Party \xF0\x9F\x8E\x89.avi";
// 112 bytes of 38 characters: a name of 120 bytes that Joliet holds whole.
const std::string Euros120 = [] {
    // 37 euro signs of three bytes make 111, and the n makes 112. With the 8 bytes ManyNames adds,
    // a name has 120 bytes but only 46 UTF-16 units, so it is long for Rock Ridge without a Joliet
    // warning.
    std::string euros;
    for (int i = 0; i < 37; ++i)
        euros += "\xE2\x82\xAC";
    return euros + "n";
}();

// count names "000-<filler>.avi" .. in Extras/Many.
void ManyNames(Disc& d, int count, const std::string& filler)
{
    // Three digits keep the names equally long for counts up to 1000: index 7 gives "007-". The
    // number and ".avi" add 8 bytes, so a filler of 112 bytes gives names of 120, above the 113 at
    // which the tool's message starts counting.
    for (int i = 0; i < count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d-", i);
        d.Write("Extras/Many/" + std::string(number) + filler + ".avi", "x");
    }
}

// Built from Catalogue, Long110, Party and Euros120, which must stay above it: objects of one
// source file are initialised in the order they are defined. The lambdas run later, once for the
// test of their row.
const Row Rows[] = {
    {"clean disc",
     [](Disc&) {},
     {},
     0,
     {"Problems:  none", "Labels:    Linux shows DISC, Windows shows disc"},
     {{"pelmo.ini", "file " + std::to_string(Catalogue.size())},
      {"Movies/film1.avi", "file 8"},
      {"player/play.sh", "file 10"}},
     {{"pelmo.ini", "file " + std::to_string(Catalogue.size()) + " 0444"},
      {"Movies", "folder 0555"},
      {"player/play.sh", "file 10 0555"}}},
    {"a name beyond the BMP, as the catalogue's video",
     [](Disc& d) { d.Rename("Movies/film1.avi", "Movies/" + Party); },
     {},
     0,
     {"Problems:  none"},
     {{"Movies/" + Party, "file 8"}, {"Movies/Party _.avi", "-"}},
     {{"Movies/" + Party, "file 8 0444"}}},
    {"a name Joliet cannot hold, not needed",
     [](Disc& d) { d.Write("Extras/" + Long110, "long"); },
     {},
     0,
     {"warning  Extras/" + Long110 +
          ": the name is 110 UTF-16 units long, more than the 103 Joliet holds: Windows sees it "
          "cut",
      "warning: Windows (Joliet): Extras/" + Long110 + " is not there under its name",
      "warning: Windows (Joliet): Extras/LLLLLLLLLL"},
     {{"Extras/" + Long110, "-"}},
     {{"Extras/" + Long110, "file 4 0444"}}},
    {"a name Joliet cannot hold, needed: no image even with --force",
     [](Disc& d) { d.Rename("Movies/film1.avi", "Movies/" + Long110); },
     {"--force"},
     1,
     {"error    Movies/" + Long110 + ": the name is 110 UTF-16 units long",
      "error: Windows (Joliet): Movies/" + Long110 + " is not there under its name",
      "launcher-check: the image lacks what the catalogue needs (above): nothing written"},
     {},
     {}},
    {"a path longer than Joliet's 240",
     [](Disc& d) {
         // "Extras" and five times a slash with 60 letters make 311 characters; three more for a
         // drive's start such as "D:\" give the 314 in the warning. Each name alone is well below
         // Joliet's 103, so the row tests the length of the path and nothing else.
         std::string path = "Extras";
         for (int i = 0; i < 5; ++i)
             path += "/" + std::string(60, static_cast<char>('a' + i));
         d.Write(path + "/deep.txt", "deep");
     },
     {},
     0,
     // Written all the same: only Windows programs not made for long paths miss it.
     {" 1 warning\n",
      "warning  Extras/" + std::string(60, 'a') + "/" + std::string(60, 'b') + "/" +
          std::string(60, 'c') + "/" + std::string(60, 'd') + "/" + std::string(60, 'e') +
          ": the path is 314 characters long on a Windows drive"},
     {{"Extras/" + std::string(60, 'a') + "/" + std::string(60, 'b') + "/" + std::string(60, 'c') +
           "/" + std::string(60, 'd') + "/" + std::string(60, 'e') + "/deep.txt",
       "file 4"}},
     {}},
    {"folders nine and more levels deep",
     [](Disc& d) { d.Write("Extras/1/2/3/4/5/6/7/8/9/10/deep.txt", "deepest"); },
     {},
     0,
     {"Problems:  none"},
     {{"Extras/1/2/3/4/5/6/7/8/9/10/deep.txt", "file 7"}, {"rr_moved", "folder"}},
     {{"Extras/1/2/3/4/5/6/7/8/9/10/deep.txt", "file 7 0444"}, {"rr_moved", "-"}}},
    {"links: the cover to a file outside, the videos' folder, one dangling, one a loop",
     [](Disc& d) {
         // "out/.." is the folder that holds the disc folder, so the picture lies outside the disc
         // and must be copied in through the link.
         WriteBytes(d.Out() + "/../elsewhere.jpg", Disc::Cover());
         fs::remove(d.Path("Images/cover1.jpg"));
         fs::create_symlink(d.Out() + "/../elsewhere.jpg", d.Path("Images/cover1.jpg"));
         // The real folder is now Films and Movies a link to it. The row expects the film under
         // both names, and Movies as a folder, not as a link.
         fs::rename(d.Path("Movies"), d.Path("Films"));
         fs::create_symlink("Films", d.Path("Movies"));
         fs::create_symlink("gone.txt", d.Path("dangling.txt"));
         // From inside Films, ".." is the disc folder, which holds the link itself: following it
         // would never end.
         fs::create_symlink("..", d.Path("Films/up"));
         // The same kind of loop by an absolute path, and one level higher: it leads to the folder
         // around the disc folder.
         fs::create_symlink(d.Out() + "/..", d.Path("Films/above"));
     },
     {},
     0,
     {"Link:      Images/cover1.jpg -> ", "Link:      Movies -> Films",
      "warning  dangling.txt: a symbolic link to gone.txt, which is not there: left off the disc",
      "warning  Films/up: a symbolic link to .., a folder it lies in: a loop, left off the disc",
      "a folder it lies in: a loop, left off the disc"},
     {{"Images/cover1.jpg", "file " + std::to_string(Disc::Cover().size())},
      {"Movies/film1.avi", "file 8"},
      {"Films/film1.avi", "file 8"},
      {"dangling.txt", "-"},
      {"Films/up", "-"},
      {"Films/above", "-"}},
     {{"Images/cover1.jpg", "file " + std::to_string(Disc::Cover().size()) + " 0444"},
      {"Movies", "folder 0555"},
      {"Movies/film1.avi", "file 8 0444"},
      {"dangling.txt", "-"}}},
    {"a needed file behind a dangling link",
     [](Disc& d) {
         // The old file has to go first, since create_symlink throws when the name is taken. The
         // catalogue names this installer, so the broken link is an error here, where dangling.txt
         // in the row before gives a warning.
         fs::remove(d.Path("Codecs/setup.exe"));
         fs::create_symlink("gone.exe", d.Path("Codecs/setup.exe"));
     },
     {},
     1,
     {"error    codec 1 \"Codec Pack\": installer codecs\\setup.exe is a symbolic link to "
      "gone.exe, which is not there",
      "the disc has errors (above): no image written"},
     {},
     {}},
    {"modes: set-id, sticky, private, executable",
     [](Disc& d) {
         // Set-user-id and set-group-id on top of 0755; the row expects a plain 0555 on the disc.
         fs::permissions(d.Path("launcher.exe"), fs::perms(06755));
         fs::permissions(d.Path("Movies/film1.avi"), fs::perms(0600));
         d.Write("Extras/private/a.txt", "a");
         fs::permissions(d.Path("Extras/private"), fs::perms(01700));
         // With 0610 the group alone may execute. The row still expects 0555, so one execute bit,
         // whoever's it is, makes the file executable for everyone.
         d.Write("Extras/group-run.sh", "b");
         fs::permissions(d.Path("Extras/group-run.sh"), fs::perms(0610));
     },
     {},
     0,
     {"Problems:  none"},
     {{"launcher.exe", "file 32"}},
     {{"launcher.exe", "file 32 0555"},
      {"Movies/film1.avi", "file 8 0444"},
      {"Extras/private", "folder 0555"},
      {"Extras/group-run.sh", "file 1 0555"}}},
    {"the Linux start files: executable on the disc whatever the folder says",
     [](Disc& d) {
         // Both files lose their execute bits, which the check reports as errors, so the row needs
         // --force to get an image at all. The image is still to give them 0555.
         fs::permissions(d.Path("autorun.sh"), fs::perms(0644));
         fs::permissions(d.Path("launcher-linux"), fs::perms(0600));
     },
     {"--force"},
     0,
     {"error    autorun.sh: autorun.sh is not executable",
      "error    launcher-linux: launcher-linux is not executable"},
     {{"autorun.sh", "file " + std::to_string(std::string(LinuxAutorunText).size())},
      {"launcher-linux", "file " + std::to_string(LinuxProgramStandIn().size())}},
     {{"autorun.sh", "file " + std::to_string(std::string(LinuxAutorunText).size()) + " 0555"},
      {"launcher-linux", "file " + std::to_string(LinuxProgramStandIn().size()) + " 0555"}}},
    {"the web page: read-only on the disc whatever the folder says",
     [](Disc& d) {
         // The page's files must exist before their permissions can be changed, and the test
         // body's own SavePage comes after this. Unlike play.sh, these files are expected as 0444
         // although they have execute bits here.
         d.SavePage();
         fs::permissions(d.Path("Open me in a browser.html"), fs::perms(0755));
         fs::permissions(d.Path("Menu/menu.js"), fs::perms(0775));
     },
     {},
     0,
     {"Problems:  none"},
     {{"Menu/menu.js", "file " + std::to_string(DiscPageFolderFile("menu.js").size())}},
     {{"Menu", "folder 0555"},
      {"Menu/menu.js", "file " + std::to_string(DiscPageFolderFile("menu.js").size()) + " 0444"},
      {"Menu/header.png",
       "file " + std::to_string(DiscPageFolderFile("header.png").size()) + " 0444"}}},
    {"Windows names, not needed",
     [](Disc& d) {
         d.Write("Extras/what?.txt", "q");
         d.Write("Extras/part;2.txt", "p");
         d.Write("Extras/NUL.txt", "n");
         // These two names differ only in case, so the test needs a file system that tells them
         // apart; on another the second would overwrite the first.
         d.Write("Extras/Read Me.txt", "1");
         d.Write("Extras/read me.txt", "2");
     },
     {},
     0,
     {"warning  Extras/what?.txt: the name holds \"?\", which Windows refuses in file names",
      "warning  Extras/NUL.txt: the name is a device name on Windows",
      "warning  Extras/part;2.txt: the name holds \";\", which Joliet cannot hold: Windows sees "
      "\"_\" in its place",
      "warning  Extras/read me.txt: the name differs from Read Me.txt only in letter case"},
     {{"Extras/what?.txt", "-"},
      {"Extras/part;2.txt", "-"},
      {"Extras/part_2.txt", "file 1"},
      {"Extras/NUL.txt", "file 1"}},
     {{"Extras/what?.txt", "file 1 0444"}, {"Extras/read me.txt", "file 1 0444"}}},
    {"a Windows name the catalogue needs",
     [](Disc& d) { d.Rename("Movies/film1.avi", "Movies/film:1.avi"); },
     {},
     1,
     {"error    Movies/film:1.avi: the name holds \":\", which Windows refuses in file names"},
     {},
     {}},
    {"leftovers of image runs and an image in the folder",
     [](Disc& d) {
         // The content is no disc image, so the row shows that such a leftover is kept off the
         // disc even when its bytes do not give it away.
         d.Write(".launcher-check-Xy12Zq", std::string(4096, 'x'));
         // A real image is made by the tool itself, inside the folder. Its size is not fixed here,
         // so the expected text for old.iso stops at the opening bracket.
         ASSERT_EQ(LauncherCheck({"--image", d.Path("old.iso"), d.Folder()}).exitCode, 0);
     },
     {},
     0,
     {"warning  .launcher-check-Xy12Zq: a disc image or what an image run left (4096 bytes): "
      "left off the disc",
      "warning  old.iso: a disc image or what an image run left",
      "launcher-check: left out of the image: .launcher-check-Xy12Zq (4096 bytes)",
      "launcher-check: left out of the image: old.iso ("},
     {{".launcher-check-Xy12Zq", "-"},
      {"old.iso", "-"},
      {"pelmo.ini", "file " + std::to_string(Catalogue.size())}},
     {{".launcher-check-Xy12Zq", "-"}, {"old.iso", "-"}}},
    {"a 30 GB sparse catalogue",
     [](Disc& d) { d.Sparse("pelmo.ini", 30'000'000'000ull); },
     {},
     1,
     {"error    catalogue: pelmo.ini is too large (30000000000 bytes): the menu is empty"},
     {},
     {}},
    {"the output is the catalogue",
     [](Disc&) {},
     {},
     1,
     {"launcher-check: " + std::string("{disc}") +
      "/pelmo.ini is a file of the disc folder, not a disc image: nothing written"},
     {},
     {},
     "pelmo.ini"},
    {"the output is a video, even when forced",
     [](Disc&) {},
     {"--force"},
     1,
     {"/Movies/film1.avi is a file of the disc folder, not a disc image: nothing written"},
     {},
     {},
     "Movies/film1.avi"},
    {"the label as typed where each tree allows it",
     [](Disc&) {},
     {"--label", "Überraschung für Oma 2024"},
     0,
     {"label _BERRASCHUNG_F_R_OMA_2024, ISO level 2",
      "Labels:    Linux shows _BERRASCHUNG_F_R_OMA_2024, Windows shows Überraschung für"},
     {},
     {}},
    {"200 names of 120 characters in one folder: the check foresees libisofs 1.5.4 miscounting",
     [](Disc& d) { ManyNames(d, 200, std::string(112, 'n')); },
     {},
     1,
     {"Problems:  1 error, 200 warnings",
      "error    Extras/Many: the image library (libisofs 1.5.4) miscounts the layout of the "
      "folder's 200 names of over 113 bytes and so writes no image, a fault of the library and "
      "not of the folder",
      "the disc has errors (above): no image written"},
     {},
     {}},
    {"100 names of 120 bytes, forced: libisofs 1.5.4 miscounts as foreseen",
     [](Disc& d) { ManyNames(d, 100, Euros120); },
     {"--force"},
     1,
     {"error    Extras/Many: the image library (libisofs 1.5.4) miscounts the layout of the "
      "folder's 100 names of over 113 bytes",
      "launcher-check: the image library (libisofs) miscounted the layout of the image "
      "(\"Calculated and written ECMA-119 tree end differ: ",
      "a fault of the library that many names of over about 110 bytes in one folder set off: "
      "nothing written"},
     {},
     {}},
    {"99 names of 120 bytes, one fewer than libisofs 1.5.4 miscounts",
     [](Disc& d) { ManyNames(d, 99, Euros120); },
     {},
     0,
     {"Problems:  none"},
     {{"Extras/Many/000-" + Euros120 + ".avi", "file 1"},
      {"Extras/Many/098-" + Euros120 + ".avi", "file 1"}},
     {{"Extras/Many/000-" + Euros120 + ".avi", "file 1 0444"},
      {"Extras/Many/098-" + Euros120 + ".avi", "file 1 0444"}}},
    {"--verify reads every file back",
     [](Disc& d) { d.Sparse("Movies/big.avi", 50'000'000); },
     {"--verify"},
     0,
     {"Problems:  none"},
     {{"Movies/big.avi", "file 50000000"}},
     {{"Movies/big.avi", "file 50000000 0444"}}},
};

class ImageRoundTrip : public ::testing::TestWithParam<Row> {};

// Sets up the row's folder, runs the tool and then judges by the kind of row: an output inside the
// folder must be untouched, a failed run must leave nothing, and a good image is read through both
// trees and by bsdtar.
TEST_P(ImageRoundTrip, GivesEachViewerWhatTheRowSays)
{
    const Row& row = GetParam();
    Disc disc;
    row.make(disc);
    disc.SavePage();
    // A failed ASSERT in make or SavePage leaves just that function, so the test has to stop
    // itself here, or it would run the tool on a half-made folder.
    if (HasFatalFailure())
        return;
    const std::string image = row.output.empty() ? disc.Image() : disc.Path(row.output);
    // Matters for rows whose output is a file of the disc: its bytes are compared with these after
    // the run.
    const std::string before = ReadBytes(image);
    std::vector<std::string> arguments = {"--image", image};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.push_back(disc.Folder());
    const ToolRun run = LauncherCheck(arguments);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.output;
    // Taken by value because the placeholder is replaced in it; the row itself is const.
    for (std::string said : row.said) {
        if (const std::size_t at = said.find("{disc}"); at != std::string::npos)
            said.replace(at, 6, disc.Folder());
        EXPECT_NE(run.output.find(said), std::string::npos) << said << "\nnot in:\n" << run.output;
    }
    if (!row.output.empty()) {
        EXPECT_EQ(ReadBytes(image), before) << "a file of the folder was replaced";
        return;
    }

    // Empty means that neither an image nor a partly written file is left behind.
    if (row.exitCode != 0) {
        EXPECT_EQ(FolderNames(disc.Out()), std::vector<std::string>{}) << "an image was left";
        return;
    }
    // One image, read twice: its two trees carry their own names, so a fault in one need not show
    // in the other.
    const ImageListing windows = ReadImage(disc.Image(), ImageView::Joliet);
    const ImageListing linux = ReadImage(disc.Image(), ImageView::RockRidge);
    ASSERT_EQ(windows.error, "");
    ASSERT_EQ(linux.error, "");
    // Without modes, since the Joliet rows state just kind and size.
    const std::map<std::string, std::string> windowsView = Viewed(windows, false);
    const std::map<std::string, std::string> linuxView = Viewed(linux, true);
    for (const auto& [path, what] : row.windows) {
        const auto found = windowsView.find(path);
        EXPECT_EQ(found == windowsView.end() ? "-" : found->second, what) << "Windows: " << path;
    }
    for (const auto& [path, what] : row.linux) {
        const auto found = linuxView.find(path);
        EXPECT_EQ(found == linuxView.end() ? "-" : found->second, what) << "Linux: " << path;
    }
    // Every viewer on Linux gets read-only files of root's, and never a set-id or sticky bit.
    for (const ImageEntry& entry : linux.entries) {
        EXPECT_EQ(entry.uid, 0u) << entry.path;
        EXPECT_EQ(entry.gid, 0u) << entry.path;
        EXPECT_TRUE(entry.mode == 0444 || entry.mode == 0555) << entry.path << " " << entry.mode;
    }
    // No name of Windows' tree carries a version number.
    for (const ImageEntry& entry : windows.entries)
        EXPECT_FALSE(entry.path.ends_with(";1")) << entry.path;
    // libarchive, a reader of its own, gets the tree Linux gets.
    std::set<std::string> linuxNames;
    // The sets must be equal, so a name that either reader has and the other lacks fails the row.
    for (const ImageEntry& entry : linux.entries)
        linuxNames.insert(entry.path);
    EXPECT_EQ(ArchiveNames(disc.Image()), linuxNames);
}

// GoogleTest accepts letters, digits and underscores here, so "clean disc" becomes "clean_disc".
// Two row names must not become the same after that, as test names have to be unique.
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name = info.param.name;
    // The parameter is unsigned because isalnum is undefined for the negative values a plain char
    // can have.
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Folders, ImageRoundTrip, ::testing::ValuesIn(Rows), RowName);

// A file name is shown as the report shows names: its control characters as escapes, so that no
// name can drive the terminal.
TEST(ImageCommand, EscapesControlCharactersOfTheOutputName)
{
    Disc disc;
    // The folder in this path is never made, so the tool fails and has to print the name. It
    // carries an escape sequence that clears a terminal, and a bell.
    const std::string output = disc.Out() + "/no\x1B[2Jsuch/disc\x07.iso";
    const ToolRun run = LauncherCheck({"--image", output, disc.Folder()});
    EXPECT_EQ(run.exitCode, 1);
    // The doubled backslashes look for the visible text \x1B and \x07, not for the control
    // characters themselves.
    EXPECT_NE(run.output.find("/no\\x1B[2Jsuch/disc\\x07.iso: No such file or directory"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find('\x1B'), std::string::npos);
    EXPECT_EQ(run.output.find('\x07'), std::string::npos);
}

}  // namespace
