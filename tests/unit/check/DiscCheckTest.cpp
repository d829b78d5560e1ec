// The disc check, one folder a row: a clean disc, the same disc with one thing wrong, and every
// hostile disc folder. Each row gives the problem lines it must print, in order.

#include "catalogue/CatalogueFile.h"
#include "check/DiscCheck.h"
#include "platform/DiscPageFiles.h"
#include "platform/InitDiscFolder.h"
#include "tests/gui/hostile/DiscMaker.h"
#include "tests/gui/hostile/RowExpectation.h"
#include "tests/support/TestFolder.h"
#include "tests/unit/check/LinuxProgramStandIn.h"
#include "tests/unit/jpeg/JpegFixtures.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// "error cover-missing movie 1 "First": cover images\cover1.jpg is missing"
std::string Line(const Problem& problem)
{
    // Puts the severity and the kind in front, so a row also fails when a problem keeps its
    // wording but changes from warning to error.
    return std::string(problem.severity == Severity::Error ? "error " : "warning ") + problem.what +
           " " + problem.subject + ": " + problem.text;
}

// Keeps the order in which the check found the problems, so the rows test that order as well.
std::vector<std::string> Lines(const DiscCheck& check)
{
    std::vector<std::string> lines;
    for (const Problem& problem : check.problems)
        lines.push_back(Line(problem));
    return lines;
}

// File names are given without their folder: JPG is looked up in Images, Video in Movies and
// CodecExe0 in Codecs, while Command starts at the disc's root. Many rows replace pieces of this
// text through Edit, so a changed spelling here makes their search fail.
const std::string CleanCatalogue =
    "[Global]\r\n"
    "Entries=2\r\n"
    "Command=player\\play.sh\r\n"
    "Params=\"%s\"\r\n"
    "Codecs=1\r\n"
    "Codec0=Codec Pack\r\n"
    "CodecExe0=setup.exe\r\n"
    "[Section1]\r\nTitle=First\r\nJPG=cover1.jpg\r\nVideo=film1.avi\r\n"
    "[Section2]\r\nTitle=Second\r\nJPG=cover2.jpg\r\nVideo=film2.avi\r\n";

// A disc as Init and the editor leave it: nothing wrong.
class DiscFolder {
public:
    // Makes 11 files, the number the fileCount checks below start from. The web page is not among
    // them: only SavePage writes it, so a test that does not call it has a disc without a page.
    DiscFolder()
    {
        Write("pelmo.ini", CleanCatalogue);
        Write("autorun.inf", "[AUTORUN]\r\nopen=launcher.exe\r\nicon=launcher.exe\r\n");
        Write("launcher.exe", "stand-in for the Windows program");
        Write("Images/cover1.jpg", Cover());
        Write("Images/cover2.jpg", Cover());
        Write("Movies/film1.avi", "film one");
        Write("Movies/film2.avi", "film two");
        Write("Codecs/setup.exe", "installer");
        Write("player/play.sh", "#!/bin/sh\n");
        Write("autorun.sh", LinuxAutorunText);
        Write("launcher-linux", LinuxProgramStandIn());
        // Files are created without the right to execute, which the check reports for the Linux
        // start files. This has to come after they are written, since the permissions of a missing
        // file cannot be changed.
        MakeRunnable("autorun.sh");
        MakeRunnable("launcher-linux");
        MakeRunnable("player/play.sh");
    }

    // A real JPEG of 40 by 60 pixels in one colour, small but complete, so that the check can
    // decode it. It is static because rows also use its bytes to make damaged covers.
    static std::string Cover()
    {
        const QByteArray jpeg = jpegfixtures::Encode(QSize(40, 60), jpegfixtures::Flat(0xff3060c0));
        return jpeg.toStdString();
    }

    // The name is taken from the disc's root. Rows pass names that begin with ../ to reach files
    // outside the disc folder.
    std::string Path(const std::string& name) const { return folder.File(name); }

    // Makes the folders on the way first, so rows can name files in folders the clean disc does
    // not have. An existing file is replaced whole.
    void Write(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(fs::path(Path(name)).parent_path());
        WriteBytes(Path(name), bytes);
    }
    // Takes a file or a folder with all it holds. A link is removed itself, not what it leads to,
    // and a name that is not there is no error.
    void Remove(const std::string& name) { fs::remove_all(Path(name)); }
    // Changes just the three execute bits and leaves the read and write bits alone.
    void MakeRunnable(const std::string& name, bool runnable = true)
    {
        fs::permissions(Path(name),
                        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        runnable ? fs::perm_options::add : fs::perm_options::remove);
    }
    // Works for files and whole folders. The folder of the new name must exist already, as it is
    // not made here.
    void Rename(const std::string& from, const std::string& to)
    {
        fs::rename(Path(from), Path(to));
    }
    // Replaces the first `from` in the catalogue.
    void Edit(const std::string& from, const std::string& to)
    {
        // Works on bytes, not on parsed keys, so a row can write values into the catalogue that a
        // save would refuse or change.
        std::string text = ReadBytes(Path("pelmo.ini"));
        const std::size_t at = text.find(from);
        // A failed ASSERT leaves just this function and the row goes on. That is why the table
        // test asks for fatal failures before it runs the check.
        ASSERT_NE(at, std::string::npos) << from;
        WriteBytes(Path("pelmo.ini"), text.replace(at, from.size(), to));
    }
    // A file of that size that takes no room.
    void Sparse(const std::string& name, std::uint64_t size)
    {
        // truncate needs a file that exists. If the name is taken, its old content is dropped here
        // first.
        Write(name, "");
        // Growing an empty file this way leaves a hole, so sizes up to several TiB need no such
        // space on the test machine, provided its file system allows files that large.
        ASSERT_EQ(truncate(Path(name).c_str(), static_cast<off_t>(size)), 0);
    }

    // The folder handed to CheckDisc, which is the one that Path starts from.
    std::string Root() const { return folder.Path(); }

    // The web page as Save leaves it with the catalogue as it is now.
    void SavePage()
    {
        // Loads the catalogue from the disc and not from the constant, so the page follows
        // whatever a row has edited.
        Catalogue catalogue;
        // Messages from the load are dropped here: several rows spoil the catalogue on purpose,
        // and what the check says about it is tested on its own.
        LoadCatalogue(catalogue, Path("pelmo.ini"), [](const std::string&, const std::string&) {});
        ASSERT_FALSE(WriteDiscPage(Root(), catalogue).error);
    }
    // The page stays as the row leaves it; otherwise it is saved anew after the row's change.
    void KeepPage() { pageKept = true; }
    // Read by the table test after the row's change, to decide about the second SavePage.
    bool PageKept() const { return pageKept; }

private:
    TestFolder folder;
    bool pageKept = false;
};

// Lines more than one row expects.
const std::string LinuxFallback =
    "Linux viewers get an installed launcher if they have one, else the disc's web page \"Open me "
    "in a browser.html\" in their browser, which plays only what browsers play";
// Warnings and not errors: without these files a Linux viewer still has the ways that the text
// names. The second line uses LinuxFallback, which must stay defined above it, as these constants
// are initialised from top to bottom.
const std::vector<std::string> LinuxStartMissing = {
    "warning linux-start-missing autorun.sh: autorun.sh is not in the folder: inserting the disc "
    "starts nothing on Linux; a viewer opens the disc and starts launcher-linux (Init puts it "
    "there)",
    "warning linux-start-missing launcher-linux: launcher-linux is not in the folder: " +
        LinuxFallback + " (Init puts it there)"};
// Expected for a program for another machine and for a script alike: the check looks at what the
// file is and not only at its name.
const std::string LinuxProgramWrong =
    "error linux-program-wrong launcher-linux: launcher-linux is not an x86-64 Linux program: " +
    LinuxFallback;
// An error, though a missing autorun.sh is only a warning: this one is there and does not do what
// it is there for.
const std::string LinuxAutorunOtherProgram =
    "error linux-autorun-other-program autorun.sh: autorun.sh does not start launcher-linux: "
    "inserting the disc does not start the launcher on Linux";

// One change to a clean disc and what the check must say about it. name becomes part of the test's
// name, problems must match line for line, and errors is what HasErrors() has to give.
struct Row {
    const char* name;
    std::function<void(DiscFolder&)> change;
    std::vector<std::string> problems;
    bool errors;
};

// Decimal, like the sizes in the messages: 30 * GB is printed as 30.0 GB. The two constants below
// are powers of two, as the limits of ISO 9660 are, so 8 TiB is printed as 8796.1 GB.
const std::uint64_t GB = 1'000'000'000;
const std::uint64_t MiB = 1ull << 20;
const std::uint64_t TiB = 1ull << 40;

// Each row runs on a disc of its own, so their order does not matter. The changes run inside the
// test and not when the table is built. Similar rows often stand side by side to mark a border:
// one that must be reported and one that must pass in silence.
const Row Rows[] = {
    {"clean", [](DiscFolder&) {}, {}, false},
    {"catalogue missing",
     [](DiscFolder& d) { d.Remove("pelmo.ini"); },
     {"error catalogue-missing catalogue: pelmo.ini is missing: the menu is empty"},
     true},
    {"catalogue is a folder",
     [](DiscFolder& d) {
         // The file has to go first, as a folder cannot be made under a name that is taken.
         d.Remove("pelmo.ini");
         fs::create_directory(d.Path("pelmo.ini"));
     },
     {"error catalogue-not-file catalogue: pelmo.ini is a folder: the menu is empty"},
     true},
    {"catalogue is garbage",
     [](DiscFolder& d) { d.Write("pelmo.ini", std::string("\177ELF\x02\x01\x01\0\0\0", 10)); },
     {"error catalogue-no-global catalogue: pelmo.ini has no [Global] section with Entries, "
      "Command, Params or Codecs: the menu is empty"},
     true},
    {"movie count out of range",
     [](DiscFolder& d) { d.Edit("Entries=2", "Entries=-1"); },
     {"error loading catalogue: a box at start-up: Error: Global -> Entries must be in range "
      "0..10"},
     true},
    {"more codecs than buttons",
     [](DiscFolder& d) { d.Edit("Codecs=1", "Codecs=8"); },
     {"warning codecs-count catalogue: Global -> Codecs is 8: only the first 7 codec buttons are "
      "shown",
      "error installer-none codec 2 \"\": no installer: a click shows \"Error excuting\"",
      "error installer-none codec 3 \"\": no installer: a click shows \"Error excuting\"",
      "error installer-none codec 4 \"\": no installer: a click shows \"Error excuting\"",
      "error installer-none codec 5 \"\": no installer: a click shows \"Error excuting\"",
      "error installer-none codec 6 \"\": no installer: a click shows \"Error excuting\"",
      "error installer-none codec 7 \"\": no installer: a click shows \"Error excuting\""},
     true},
    {"title wider than its button",
     [](DiscFolder& d) {
         // The subject quotes just the first 40 characters of the title, up to the blank after
         // "at", and then three dots.
         d.Edit("Title=Second", "Title=The Holiday Film of Our Whole Family at the Seaside");
     },
     {"warning title-too-wide movie 2 \"The Holiday Film of Our Whole Family at ...\": the "
      "title is wider than its button: the button shows its beginning and an ellipsis"},
     false},
    {"title as wide as its button can show",
     [](DiscFolder& d) { d.Edit("Title=Second", "Title=Our Holiday 2024"); },
     {},
     false},
    {"cover missing",
     [](DiscFolder& d) { d.Remove("Images/cover2.jpg"); },
     {"error cover-missing movie 2 \"Second\": cover images\\cover2.jpg is missing"},
     true},
    // A link to a folder goes on the disc as a folder: its ".." is the folder it lies in there,
    // not the parent of the folder it leads to here.
    {"cover through a link's parent found as on the disc",
     [](DiscFolder& d) {
         // Followed here, Images/lnk/.. is Extras/elsewhere, which has no cover1.jpg. On the disc
         // lnk is a plain folder in Images, so the same path leads back to Images/cover1.jpg, and
         // nothing may be reported.
         d.Write("Extras/elsewhere/folder/x.txt", "x");
         fs::create_directory_symlink("../Extras/elsewhere/folder", d.Path("Images/lnk"));
         d.Edit("JPG=cover1.jpg", "JPG=lnk\\..\\cover1.jpg");
     },
     {},
     false},
    {"cover through a link's parent missing on the disc",
     [](DiscFolder& d) {
         // The reverse case: opening the path on this machine would find
         // Extras/elsewhere/cover.jpg, but on the disc the path means Images/cover.jpg, which does
         // not exist. A check that simply opened the file would miss it.
         d.Write("Extras/elsewhere/folder/x.txt", "x");
         d.Write("Extras/elsewhere/cover.jpg", DiscFolder::Cover());
         fs::create_directory_symlink("../Extras/elsewhere/folder", d.Path("Images/lnk"));
         d.Edit("JPG=cover1.jpg", "JPG=lnk\\..\\cover.jpg");
     },
     {"error cover-missing movie 1 \"First\": cover images\\lnk\\..\\cover.jpg is missing"},
     true},
    {"cover not a JPEG",
     [](DiscFolder& d) { d.Write("Images/cover1.jpg", "GIF89a and then some"); },
     {"error cover-undecodable movie 1 \"First\": cover images\\cover1.jpg does not load: not a "
      "JPEG picture, or damaged or cut off"},
     true},
    {"cover cut off",
     [](DiscFolder& d) {
         // Half the bytes still begin like a JPEG, so looking at the start of the file is not
         // enough to find this.
         const std::string cover = DiscFolder::Cover();
         d.Write("Images/cover1.jpg", cover.substr(0, cover.size() / 2));
     },
     {"error cover-undecodable movie 1 \"First\": cover images\\cover1.jpg does not load: not a "
      "JPEG picture, or damaged or cut off"},
     true},
    {"cover beyond the loader's limits",
     [](DiscFolder& d) {
         // Only the announced size is changed, and the file stays small. The problem must be the
         // size and not a failed decoding, so the size has to be judged first.
         const QByteArray big = jpegfixtures::WithAnnouncedSize(
             QByteArray::fromStdString(DiscFolder::Cover()), QSize(40000, 40000));
         d.Write("Images/cover1.jpg", big.toStdString());
     },
     {"error cover-too-large movie 1 \"First\": cover images\\cover1.jpg is 40000 by 40000 "
      "pixels, more than the launcher loads"},
     true},
    {"cover found by ignoring case",
     [](DiscFolder& d) { d.Rename("Images/cover1.jpg", "Images/Cover1.JPG"); },
     {"warning cover-case movie 1 \"First\": cover images\\cover1.jpg is found only by ignoring "
      "letter case, as Images/Cover1.JPG: this launcher finds it, other programs may not"},
     false},
    {"cover is a folder",
     [](DiscFolder& d) {
         d.Remove("Images/cover1.jpg");
         fs::create_directory(d.Path("Images/cover1.jpg"));
     },
     {"error cover-not-file movie 1 \"First\": cover images\\cover1.jpg is a folder"},
     true},
    {"no cover, no video",
     [](DiscFolder& d) {
         // Two empty values of different weight: a missing cover is a warning, as the movie still
         // plays, but a movie without a video is an error.
         d.Edit("JPG=cover2.jpg", "JPG=");
         d.Edit("Video=film2.avi", "Video=");
     },
     {"warning cover-none movie 2 \"Second\": no cover picture: the cover area stays black",
      "error video-none movie 2 \"Second\": no video: a click shows \"No video specified\""},
     true},
    {"video missing",
     [](DiscFolder& d) { d.Remove("Movies/film1.avi"); },
     {"error video-missing movie 1 \"First\": video movies\\film1.avi is missing"},
     true},
    {"video found by ignoring case",
     [](DiscFolder& d) { d.Rename("Movies/film2.avi", "Movies/FILM2.AVI"); },
     {"warning video-case movie 2 \"Second\": video movies\\film2.avi is found only by ignoring "
      "letter case, as Movies/FILM2.AVI: this launcher finds it, other programs may not"},
     false},
    {"installer missing",
     [](DiscFolder& d) { d.Remove("Codecs/setup.exe"); },
     {"error installer-missing codec 1 \"Codec Pack\": installer codecs\\setup.exe is missing"},
     true},
    {"installer found by ignoring case",
     [](DiscFolder& d) { d.Rename("Codecs/setup.exe", "Codecs/Setup.EXE"); },
     {"warning installer-case codec 1 \"Codec Pack\": installer codecs\\setup.exe is found only "
      "by ignoring letter case, as Codecs/Setup.EXE: this launcher finds it, other programs may "
      "not"},
     false},
    {"installer not named",
     [](DiscFolder& d) { d.Edit("CodecExe0=setup.exe", "CodecExe0="); },
     {"error installer-none codec 1 \"Codec Pack\": no installer: a click shows \"Error "
      "excuting\""},
     true},
    // The viewer's own player for the movie's kind of file: nothing a viewer misses.
    {"player never set",
     [](DiscFolder& d) { d.Edit("Command=player\\play.sh\r\n", ""); },
     {},
     false},
    {"the viewer's own player and a video named like a program",
     [](DiscFolder& d) {
         // Without a Command the viewer's own player opens the file by its kind, and a name ending
         // in .lnk counts as a program there. The next row keeps the disc's player, for which such
         // an ending does not matter.
         d.Edit("Command=player\\play.sh\r\n", "");
         d.Rename("Movies/film2.avi", "Movies/film2.lnk");
         d.Edit("Video=film2.avi", "Video=film2.lnk");
     },
     {"error video-program movie 2 \"Second\": video movies\\film2.lnk is named like a program: "
      "the viewer's own player opens no such file, a click shows \"Error excuting\""},
     true},
    {"a video named like a program, for the disc's own player",
     [](DiscFolder& d) {
         // The file is renamed together with its entry, so the video is found by its exact name
         // and only the ending is put to the test.
         d.Rename("Movies/film2.avi", "Movies/film2.exe");
         d.Edit("Video=film2.avi", "Video=film2.exe");
     },
     {},
     false},
    {"player set empty, template without the movie",
     [](DiscFolder& d) {
         // The template gives no movie, but with an empty player it is not used, so it must not be
         // reported.
         d.Edit("Command=player\\play.sh", "Command=");
         d.Edit("Params=\"%s\"", "Params=0");
     },
     {},
     false},
    {"player on the disc missing",
     [](DiscFolder& d) { d.Remove("player"); },
     {"error player-missing player: player player\\play.sh is missing"},
     true},
    {"player found by ignoring case",
     [](DiscFolder& d) { d.Rename("player", "Player"); },
     {"warning player-case player: player player\\play.sh is found only by ignoring letter case, "
      "as Player/play.sh: this launcher finds it, other programs may not"},
     false},
    {"player climbing out of the disc",
     [](DiscFolder& d) { d.Edit("Command=player\\play.sh", "Command=..\\..\\bin\\sh"); },
     {"error player-outside player: player ..\\..\\bin\\sh leads out of the disc folder: it is "
      "not on the disc"},
     true},
    {"player not installed",
     [](DiscFolder& d) { d.Edit("Command=player\\play.sh", "Command=no-such-player-anywhere"); },
     {"warning player-not-installed player: player no-such-player-anywhere is not installed "
      "here: the viewer's machine must have it"},
     false},
    {"template without the movie",
     [](DiscFolder& d) { d.Edit("Params=\"%s\"", "Params=-fullscreen"); },
     {"warning template-no-movie player: the player's template \"-fullscreen\" gives no movie (the "
      "movie's place is a single %s; %%s is a percent and an s): the player starts without the "
      "movie"},
     false},
    {"template with a percent and an s, not the movie",
     [](DiscFolder& d) { d.Edit("Params=\"%s\"", "Params=--fs %%s"); },
     {"warning template-no-movie player: the player's template \"--fs %%s\" gives no movie (the "
      "movie's place is a single %s; %%s is a percent and an s): the player starts without the "
      "movie"},
     false},
    {"template with a percent before the movie",
     [](DiscFolder& d) { d.Edit("Params=\"%s\"", "Params=--fs %%%s"); },
     {},
     false},
    {"player a web address",
     [](DiscFolder& d) { d.Edit("Command=player\\play.sh", "Command=https://example.org/play"); },
     {"warning player-web-address player: player https://example.org/play is a web address, not "
      "a program: a click opens it in the viewer's browser, without the movie"},
     false},
    {"player a document on the disc",
     [](DiscFolder& d) {
         // The file is also written, or the problem would be a missing player and not a document.
         d.Edit("Command=player\\play.sh", "Command=player\\notes.txt");
         d.Write("player/notes.txt", "how to play");
     },
     {"warning player-document player: player player\\notes.txt is a document, not a program: a "
      "click opens it with the viewer's program for its kind of file, without the movie"},
     false},
    {"player a Windows program on the disc",
     [](DiscFolder& d) {
         // An .exe is no program for the Linux machine that runs the check, but it is one for a
         // Windows viewer, so it passes without a warning.
         d.Edit("Command=player\\play.sh", "Command=player\\mplayer.exe");
         d.Write("player/mplayer.exe", "MZ");
     },
     {},
     false},
    {"web page missing",
     [](DiscFolder& d) {
         // Without this the test would save the page again after the change and undo the removal.
         d.KeepPage();
         d.Remove("Open me in a browser.html");
     },
     {"warning page-missing Open me in a browser.html: Open me in a browser.html is missing: "
      "viewers whose computers run neither disc program get no menu in their browser (Save "
      "writes it)"},
     false},
    {"web page out of date",
     [](DiscFolder& d) {
         // Three faults at once, each with its own line: the new title makes the HTML stale,
         // menu.js is gone, and header.png has other bytes. KeepPage prevents the second save that
         // would mend all three.
         d.KeepPage();
         d.Edit("Title=Second", "Title=Changed");
         d.Remove("Menu/menu.js");
         d.Write("Menu/header.png", "another picture");
     },
     {"error page-out-of-date Open me in a browser.html: Open me in a browser.html is not what "
      "the catalogue makes now: a browser shows another menu than the launcher (Save writes it "
      "anew)",
      "error page-out-of-date Menu/menu.js: Menu/menu.js is missing: the web page shows no proper "
      "menu (Save writes it)",
      "error page-out-of-date Menu/header.png: Menu/header.png is not what the catalogue makes "
      "now: a browser shows another menu than the launcher (Save writes it anew)"},
     true},
    {"web page and its folder in other letter cases",
     [](DiscFolder& d) {
         // The page is saved again after these renames, so the writer has to reuse the names it
         // finds. A second set in the usual spelling would be reported as names differing only in
         // case.
         d.Rename("Open me in a browser.html", "OPEN ME IN A BROWSER.HTML");
         d.Rename("Menu", "menu");
     },
     {},
     false},
    {"web page saved with the catalogue in another encoding",
     [](DiscFolder& d) { d.Edit("Title=Second", "Title=Caf\xE9 <b>"); },
     {},
     false},
    {"autorun.inf missing",
     [](DiscFolder& d) { d.Remove("autorun.inf"); },
     {"warning autorun-missing autorun.inf: autorun.inf is missing: the disc does not start the "
      "launcher by itself on Windows (Init writes it)"},
     false},
    {"autorun.inf starting another program",
     [](DiscFolder& d) { d.Write("autorun.inf", "[autorun]\nopen=setup.exe /s\n"); },
     {"warning autorun-other-program autorun.inf: autorun.inf starts \"setup.exe\", not "
      "launcher.exe: inserting the disc does not start the launcher"},
     false},
    {"autorun.inf in other spellings",
     [](DiscFolder& d) {
         d.Rename("autorun.inf", "AUTORUN.INF");
         d.Write("AUTORUN.INF", "[AutoRun]\r\nopen=\".\\Launcher.EXE\"\r\n");
     },
     {},
     false},
    {"launcher.exe missing",
     [](DiscFolder& d) { d.Remove("launcher.exe"); },
     {"error launcher-missing launcher.exe: launcher.exe is not in the folder: the disc cannot "
      "start the launcher on Windows"},
     true},
    {"Linux start files missing",
     [](DiscFolder& d) {
         // With both gone, each file gets a line of its own. The disc has no errors then, as the
         // expected false says.
         d.Remove("autorun.sh");
         d.Remove("launcher-linux");
     },
     LinuxStartMissing, false},
    {"Linux start files not executable",
     [](DiscFolder& d) {
         // Files that are there but cannot run are errors, unlike missing ones.
         d.MakeRunnable("autorun.sh", false);
         d.MakeRunnable("launcher-linux", false);
     },
     {"error linux-start-not-runnable autorun.sh: autorun.sh is not executable: Linux desktops do "
      "not start it (Init makes it so)",
      "error linux-start-not-runnable launcher-linux: launcher-linux is not executable: Linux "
      "desktops do not start it (Init makes it so)"},
     true},
    {"Linux program for another machine",
     [](DiscFolder& d) { d.Write("launcher-linux", LinuxProgramStandIn(char(183))); },
     {LinuxProgramWrong},
     true},
    {"Linux program that is a script",
     [](DiscFolder& d) { d.Write("launcher-linux", "#!/bin/sh\nexec launcher \"$@\"\n"); },
     {LinuxProgramWrong},
     true},
    {"autorun.sh starting another program, or only naming it in a comment",
     [](DiscFolder& d) { d.Write("autorun.sh", "#!/bin/sh\n# launcher-linux\nexec ./setup\n"); },
     {LinuxAutorunOtherProgram},
     true},
    {"autorun.sh without its first line",
     [](DiscFolder& d) { d.Write("autorun.sh", "exec ./launcher-linux\n"); },
     {LinuxAutorunOtherProgram},
     true},
    {"Linux start names in another letter case",
     [](DiscFolder& d) {
         // Covers and videos are found whatever their case, but here another spelling counts as
         // missing and gives the same lines as a disc without the files.
         d.Rename("autorun.sh", "AUTORUN.SH");
         d.Rename("launcher-linux", "Launcher-Linux");
     },
     LinuxStartMissing, false},
    {"names a disc cannot hold",
     [](DiscFolder& d) {
         // The added ending has 10 characters, so this name has 110, which is 7 more than fit. The
         // names are written in another order than the one expected: the lines come sorted by
         // path.
         d.Write("Movies/" + std::string(100, 'x') + "-extra.avi", "");
         d.Write("Movies/" + std::string(93, 'y') + "-extra.avi", "");  // 103: Joliet holds it
         d.Write("Movies/Party \xF0\x9F\x8E\x89.avi", "");              // UTF-16 holds it
         d.Write("Movies/what?.avi", "");
         d.Write("Movies/con.txt", "");
         d.Write("Movies/trailing.", "");
         d.Write(std::string("Movies/latin1-caf\xe9.avi"), "");
     },
     {"warning name-refused Movies/con.txt: the name is a device name on Windows: the file cannot "
      "be opened there",
      "warning name-not-utf8 Movies/latin1-caf\xe9.avi: the name is not UTF-8 text: other systems "
      "show it garbled",
      "warning name-refused Movies/trailing.: the name ends in a dot or a blank, which Windows "
      "drops",
      "warning name-refused Movies/what?.avi: the name holds \"?\", which Windows refuses in file "
      "names",
      "warning name-too-long Movies/" + std::string(100, 'x') +
          "-extra.avi: the name is 110 UTF-16 units long, more than the 103 Joliet holds: Windows "
          "sees it cut"},
     false},
    {"device names Windows has beside the well-known ones",
     [](DiscFolder& d) {
         // The first seven names must be refused, with or without an ending and in either case. C2
         // B9, C2 B2 and C2 B3 are the superscript digits 1, 2 and 3. The last three only look
         // similar: two digits after COM, an acute accent in place of a digit, and CONIN without
         // its dollar sign.
         for (const char* name :
              {"COM0.avi", "lpt0", "COM\xC2\xB9.avi", "com\xC2\xB2", "LPT\xC2\xB3.txt", "CONIN$",
               "conout$.log", "COM10.avi", "COM\xC2\xB4.avi", "CONIN.avi"})
             d.Write(std::string("Extras/") + name, "");
     },
     {"warning name-refused Extras/COM0.avi: the name is a device name on Windows: the file "
      "cannot be opened there",
      "warning name-refused Extras/COM\xC2\xB9.avi: the name is a device name on Windows: the "
      "file cannot be opened there",
      "warning name-refused Extras/CONIN$: the name is a device name on Windows: the file cannot "
      "be opened there",
      "warning name-refused Extras/LPT\xC2\xB3.txt: the name is a device name on Windows: the file "
      "cannot be opened there",
      "warning name-refused Extras/com\xC2\xB2: the name is a device name on Windows: the file "
      "cannot be opened there",
      "warning name-refused Extras/conout$.log: the name is a device name on Windows: the file "
      "cannot be opened there",
      "warning name-refused Extras/lpt0: the name is a device name on Windows: the file cannot be "
      "opened there"},
     false},
    {"paths longer than Windows programs open",
     [](DiscFolder& d) {
         // "D:\" and 256 characters: 259, the most. One more below it is too long, and so is
         // everything in a folder whose own path is: said once.
         const std::string deep = "Extras/" + std::string(100, 'a') + "/" + std::string(100, 'b');
         // deep has 7 + 100 + 1 + 100 = 208 characters. A slash and 47 more make 256, and with the
         // three of "D:\" it is 259, which still passes.
         d.Write(deep + "/" + std::string(47, 'c'), "");
         // One character more makes 260, the shortest path that must be reported.
         d.Write(deep + "/" + std::string(48, 'd'), "");
         // The folder itself already has 260 characters. It gets the one line, and the longer path
         // of y.avi below it gets none.
         d.Write(deep + "/" + std::string(48, 'e') + "/x/y.avi", "");
     },
     {"warning path-too-long Extras/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" +
          std::string(48, 'd') +
          ": the path is 260 characters long on a Windows drive (\"D:\\\" included): Windows "
          "programs not made for longer paths open at most 259, a player may not open it there",
      "warning path-too-long Extras/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" +
          std::string(48, 'e') +
          ": the path is 260 characters long on a Windows drive (\"D:\\\" included): Windows "
          "programs not made for longer paths open at most 259, a player may not open it there"},
     false},
    {"a link to a file outside that only its owner may read",
     [](DiscFolder& d) {
         d.Write("../private/secret.txt", "the owner's own");
         // Reading by others is what is missing here and what makes the file private. That the
         // group may read it does not change this.
         fs::permissions(d.Path("../private/secret.txt"),
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         fs::create_symlink("../private/secret.txt", d.Path("secret.txt"));
         // One anyone may read, and one inside the disc folder: nothing to say.
         d.Write("../private/open.txt", "for all");
         // The same kind of link to a file left at its usual permissions, so only the permissions
         // tell the two apart.
         fs::create_symlink("../private/open.txt", d.Path("open.txt"));
         d.Write("Extras/own.txt", "mine");
         fs::permissions(d.Path("Extras/own.txt"), fs::perms::owner_read);
         fs::create_symlink("Extras/own.txt", d.Path("own.txt"));
     },
     {"warning link-private secret.txt: a symbolic link to ../private/secret.txt, a file outside "
      "the disc folder that only its owner (and group) may read: on the disc, everyone reads it"},
     false},
    {"names the catalogue needs, which Windows cannot hold",
     [](DiscFolder& d) {
         // The same kinds of refused names as in the row of names a disc cannot hold, but here the
         // catalogue needs the files, which turns each warning into an error.
         d.Rename("Movies/film1.avi", "Movies/what?.avi");
         // The entry must follow the rename. Otherwise the video would be missing too and add a
         // line.
         d.Edit("Video=film1.avi", "Video=what?.avi");
         d.Rename("Movies/film2.avi", "Movies/AUX.avi");
         d.Edit("Video=film2.avi", "Video=AUX.avi");
         d.Rename("Images/cover1.jpg", "Images/cover1.jpg.");
         d.Edit("JPG=cover1.jpg", "JPG=cover1.jpg.");
     },
     {"error name-refused Images/cover1.jpg.: the name ends in a dot or a blank, which Windows "
      "drops",
      "error name-refused Movies/AUX.avi: the name is a device name on Windows: the file cannot be "
      "opened there",
      "error name-refused Movies/what?.avi: the name holds \"?\", which Windows refuses in file "
      "names"},
     true},
    {"names differing only in letter case",
     [](DiscFolder& d) {
         // Of two twins, the later in byte order gets the line. Capitals sort first, so film1.avi
         // is reported, and as the catalogue needs it, this is an error while the others are
         // warnings.
         d.Write("Movies/FILM1.avi", "another film");
         d.Write("Extras/read me.txt", "");
         d.Write("Extras/Read Me.txt", "");
         d.Write("Extras/\xC3\x9C.txt", "");  // Ü and ü: letter case beyond ASCII
         d.Write("Extras/\xC3\xBC.txt", "");
     },
     {"warning name-case-twin Extras/read me.txt: the name differs from Read Me.txt only in letter "
      "case: Windows sees one name and shows only one of the two",
      "warning name-case-twin Extras/\xC3\xBC.txt: the name differs from \xC3\x9C.txt only in "
      "letter case: Windows sees one name and shows only one of the two",
      "error name-case-twin Movies/film1.avi: the name differs from FILM1.avi only in letter "
      "case: Windows sees one name and shows only one of the two"},
     true},
    {"links and pipes",
     [](DiscFolder& d) {
         fs::create_symlink("film1.avi", d.Path("Movies/link.avi"));  // followed: no problem
         // Nobody writes to this pipe, and opening it for reading in the usual way would wait
         // forever. The check has to tell what it is without opening it.
         ASSERT_EQ(mkfifo(d.Path("Movies/pipe").c_str(), 0600), 0);
         fs::create_symlink("pipe", d.Path("Movies/to-pipe"));
         fs::create_symlink("nowhere.avi", d.Path("Movies/dangling.avi"));
         // Leads to the disc folder, and the link to / leads to a folder further up. Both hold the
         // link itself, so following them would never end.
         fs::create_symlink("..", d.Path("Movies/up"));
         fs::create_symlink("/", d.Path("Movies/root"));
         // A link to itself cannot be resolved at all. It is the system that gives up, and its
         // message appears in the expected line.
         fs::create_symlink("self", d.Path("Movies/self"));
     },
     {"warning link-dangling Movies/dangling.avi: a symbolic link to nowhere.avi, which is not "
      "there: left off the disc",
      "warning not-a-file Movies/pipe: a pipe, a device or a socket: it cannot go on a disc",
      "warning link-loop Movies/root: a symbolic link to /, a folder it lies in: a loop, left off "
      "the disc",
      "warning link-unreadable Movies/self: a symbolic link to self that cannot be followed (Too "
      "many levels of symbolic links): left off the disc",
      "warning link-not-file Movies/to-pipe: a symbolic link to pipe, a pipe, a device or a "
      "socket: left off the disc",
      "warning link-loop Movies/up: a symbolic link to .., a folder it lies in: a loop, left off "
      "the disc"},
     false},
    {"files the catalogue needs behind links",
     [](DiscFolder& d) {
         // The cover through a link to a file outside, the videos through a linked folder.
         d.Write("../elsewhere/cover.jpg", DiscFolder::Cover());
         // The name must be free before the link can be made in its place.
         d.Remove("Images/cover1.jpg");
         fs::create_symlink(d.Path("../elsewhere/cover.jpg"), d.Path("Images/cover1.jpg"));
         // The films now lie in Films, and Movies is just a link to it. Every video path in the
         // catalogue goes through that link and must still be found.
         d.Rename("Movies", "Films");
         fs::create_symlink("Films", d.Path("Movies"));
         // Needed, and leading nowhere: an error, saying so.
         d.Remove("Codecs/setup.exe");
         // Gives two lines, one for the codec button that does not work and one for the link. The
         // link is an error here, while a dangling link that nothing needs is a warning.
         fs::create_symlink("gone.exe", d.Path("Codecs/setup.exe"));
     },
     {"error installer-missing codec 1 \"Codec Pack\": installer codecs\\setup.exe is a "
      "symbolic link to gone.exe, which is not there",
      "error link-dangling Codecs/setup.exe: a symbolic link to gone.exe, which is not there: left "
      "off the disc"},
     true},
    {"leftovers of image runs",
     [](DiscFolder& d) {
         // The text is no image, so this one is known by its name alone. It has 21 bytes, the size
         // in the expected line.
         d.Write(".launcher-check-Ab12Cd", "the start of an image");
         // 20 sectors of 2048 bytes, 40960 in all, just enough to hold the mark written into
         // sector 16.
         std::string image(20 * 2048, '\0');
         // An ISO 9660 image has its first volume descriptor in sector 16, at byte 32768: a type
         // byte of 1 and then CD001. The literal is in two parts because C, D and the digits are
         // hexadecimal, so \x01 would take them in as well.
         image.replace(16 * 2048, 6,
                       "\x01"
                       "CD001");
         // This one has an ordinary name and is known by its content.
         d.Write("old.iso", image);
         d.Write("Movies/film1.avi", image);  // the catalogue needs it: it stays on the disc
     },
     {"warning image-leftover .launcher-check-Ab12Cd: a disc image or what an image run left (21 "
      "bytes): left off the disc",
      "warning image-leftover old.iso: a disc image or what an image run left (40960 bytes): left "
      "off the disc"},
     false},
    {"catalogue too large to be one",
     [](DiscFolder& d) { d.Sparse("pelmo.ini", 30 * GB); },
     {"error catalogue-too-large catalogue: pelmo.ini is too large (30000000000 bytes): the menu "
      "is empty",
      "error loading catalogue: a box at start-up: Error: pelmo.ini is too large (30000000000 "
      "bytes)",
      "warning file-over-4gib pelmo.ini: the file is 30.0 GB, over 4 GiB: its disc needs ISO level "
      "3, which some older systems cannot read",
      "warning too-large disc: about 30.0 GB: more than a BD holds (25.0 GB)"},
     true},
    {"catalogue saved with a byte-order mark",
     [](DiscFolder& d) { d.Write("pelmo.ini", "\xEF\xBB\xBF" + CleanCatalogue); },
     {"error catalogue-byte-order-mark catalogue: pelmo.ini begins with a UTF-8 byte-order mark, "
      "which hides its first section [Global]: the menu is empty. Save it as UTF-8 without BOM (or "
      "as ANSI)"},
     true},
    {"movie count not a number",
     [](DiscFolder& d) { d.Edit("Entries=2", "Entries=three"); },
     {"error catalogue-not-number catalogue: Global -> Entries is \"three\", not a number: the "
      "launcher reads 0, the menu shows no movie"},
     true},
    {"player by an absolute path",
     [](DiscFolder& d) { d.Edit("Command=player\\play.sh", "Command=/usr/bin/mpv"); },
     {"warning player-absolute player: player /usr/bin/mpv is a path on this machine, not on the "
      "disc: the viewer's machine may not have it"},
     false},
    {"a file over 4 GiB",
     [](DiscFolder& d) { d.Sparse("Movies/long.avi", 4ull * 1024 * 1024 * 1024 + 1); },
     {"warning file-over-4gib Movies/long.avi: the file is 4.3 GB, over 4 GiB: its disc needs ISO "
      "level 3, which some older systems cannot read"},
     false},
    {"a file of 8 TiB, more than an ISO 9660 image holds",
     [](DiscFolder& d) { d.Sparse("Movies/huge.avi", TiB * 8); },
     {"error file-too-large Movies/huge.avi: the file is 8796.1 GB: an ISO 9660 image holds less "
      "than 8 TiB (8.8 TB), so no disc image can hold it",
      "warning too-large disc: about 8796.1 GB: more than a BD holds (25.0 GB)"},
     true},
    {"a file just below 8 TiB, which an image holds with little else",
     [](DiscFolder& d) { d.Sparse("Movies/huge.avi", TiB * 8 - 4 * MiB); },
     {"warning file-over-4gib Movies/huge.avi: the file is 8796.1 GB, over 4 GiB: its disc needs "
      "ISO level 3, which some older systems cannot read",
      "warning too-large disc: about 8796.1 GB: more than a BD holds (25.0 GB)"},
     false},
    {"two files of 4 TiB, which no image holds together",
     [](DiscFolder& d) {
         // Each file alone is below 8 TiB, so neither gets the line about a file too large.
         // Together they reach it, and the problem is reported for the whole disc.
         d.Sparse("Movies/film1.avi", TiB * 4);
         d.Sparse("Movies/film2.avi", TiB * 4);
     },
     {"warning file-over-4gib Movies/film1.avi: the file is 4398.0 GB, over 4 GiB: its disc needs "
      "ISO level 3, which some older systems cannot read",
      "warning file-over-4gib Movies/film2.avi: the file is 4398.0 GB, over 4 GiB: its disc needs "
      "ISO level 3, which some older systems cannot read",
      "error image-too-large disc: about 8796.1 GB: an ISO 9660 image holds less than 8 TiB (8.8 "
      "TB), so no disc image can hold the folder"},
     true},
    {"100 names of 120 bytes in one folder, which libisofs 1.5.4 miscounts",
     [](DiscFolder& d) {
         // 37 euro signs of 3 bytes are 111, and the n makes 112. With four characters in front
         // and .avi behind, each name has 120 bytes but only 46 UTF-16 units, so it is not too
         // long for Joliet.
         std::string euros;  // 112 bytes, 38 characters: Joliet holds the names whole
         for (int i = 0; i < 37; ++i)
             euros += "\xE2\x82\xAC";
         // Counting from 100 to 199 gives 100 names with three digits each, all of the same
         // length.
         for (int i = 100; i < 200; ++i)
             d.Write("Extras/Many/" + std::to_string(i) + "-" + euros + "n.avi", "x");
     },
     {"error image-library-layout Extras/Many: the image library (libisofs 1.5.4) miscounts the "
      "layout of the folder's 100 names of over 113 bytes and so writes no image, a fault of the "
      "library and not of the folder: shortening a few of these names to 113 bytes or less, or "
      "moving a few of them into another folder, sidesteps it (the check tells when)"},
     true},
    {"larger than any disc",
     [](DiscFolder& d) {
         // Seven files of 4,000,000,000 bytes make 28 GB. Each is below 4 GiB, which is
         // 4,294,967,296 bytes, so only the sum is reported.
         for (int i = 0; i < 7; ++i)
             d.Sparse("Movies/part" + std::to_string(i) + ".avi", 4 * GB);
     },
     {"warning too-large disc: about 28.0 GB: more than a BD holds (25.0 GB)"},
     false},
};

// Carries one Row into the test. The disc is made in the test body, so this class needs nothing of
// its own.
class DiscCheckTable : public ::testing::TestWithParam<Row> {};

// Makes a clean disc, lets the row change it, and compares the complete list of problems, so an
// unexpected extra line fails as well as a missing one.
TEST_P(DiscCheckTable, GivesTheProblemLines)
{
    const Row& row = GetParam();
    DiscFolder disc;
    // Saved before the change, so that rows can remove, rename or alter the page's files.
    disc.SavePage();
    row.change(disc);
    // Saved a second time by default. Otherwise every row that edits the catalogue would also
    // report the page as out of date.
    if (!disc.PageKept())
        disc.SavePage();
    // The helpers use ASSERT, which ends just the helper. A disc that was not set up as the row
    // wants would only give misleading lines.
    if (HasFatalFailure())
        return;
    const DiscCheck check = CheckDisc(disc.Root());
    EXPECT_EQ(Lines(check), row.problems);
    EXPECT_EQ(check.HasErrors(), row.errors);
}

// GoogleTest takes only letters, digits and underscores here. "no cover, no video" becomes
// no_cover__no_video. Names must still differ after that, as it refuses two tests with the same
// name.
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name = info.param.name;
    // The parameter is an unsigned char because isalnum is undefined for negative values, which a
    // plain char can have.
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

// Makes one test of each row, such as Folders/DiscCheckTable.GivesTheProblemLines/clean, so a
// single row can be run by its name.
INSTANTIATE_TEST_SUITE_P(Folders, DiscCheckTable, ::testing::ValuesIn(Rows), RowName);

// Links are followed when the disc is written, so the check lists them for the author. One link
// inside a folder that is itself linked is met twice, once by each path.
TEST(DiscCheck, ListsTheLinksItFollows)
{
    DiscFolder disc;
    // Made before the link to the folder, though the order does not matter: Films shows whatever
    // Movies holds when the check runs.
    fs::create_symlink("film1.avi", disc.Path("Movies/link.avi"));
    fs::create_symlink("Movies", disc.Path("Films"));
    const DiscCheck check = CheckDisc(disc.Root());
    // Stops the test on another number, as the lines below index the list.
    ASSERT_EQ(check.links.size(), 3u);
    EXPECT_EQ(check.links[0].path, "Films");
    EXPECT_EQ(check.links[0].target, "Movies");
    EXPECT_EQ(check.links[1].path, "Films/link.avi");  // the same link, met again inside
    EXPECT_EQ(check.links[2].path, "Movies/link.avi");
    EXPECT_EQ(check.links[2].target, "film1.avi");
    // They go on the disc as what they lead to: counted like the files they lead to.
    EXPECT_EQ(check.fileCount, 11u + 1u + 3u);
}

TEST(DiscCheck, SaysWhatCannotBeRead)
{
    // Root may read files whatever their permissions, so the expected errors could not occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file (launcher_check_unreadable runs as another user)";
    DiscFolder disc;
    // Not named in the catalogue, so it gets just the line about the image, while the needed files
    // get one more for the movie or codec that misses them.
    disc.Write("Movies/extra.avi", "not in the catalogue");
    // Takes away every permission, the owner's too. The files can still be found and their size
    // read, so they are unreadable and not missing.
    for (const char* name :
         {"Movies/film1.avi", "Codecs/setup.exe", "Images/cover2.jpg", "Movies/extra.avi"})
        fs::permissions(disc.Path(name), fs::perms::none);
    // The same ending for all four files. Their lines come in path order, after those for the
    // movies and the codec.
    const std::string imageless =
        ": the file cannot be read: Permission denied: no image can be "
        "written";
    // The image cannot hold any of them, needed or not.
    EXPECT_EQ(Lines(CheckDisc(disc.Root())),
              (std::vector<std::string>{
                  "error video-unreadable movie 1 \"First\": video movies\\film1.avi cannot be "
                  "read: Permission denied",
                  "error cover-unreadable movie 2 \"Second\": cover images\\cover2.jpg cannot be "
                  "read: Permission denied",
                  "error installer-unreadable codec 1 \"Codec Pack\": installer codecs\\setup.exe "
                  "cannot be read: Permission denied",
                  "error file-unreadable Codecs/setup.exe" + imageless,
                  "error file-unreadable Images/cover2.jpg" + imageless,
                  "error file-unreadable Movies/extra.avi" + imageless,
                  "error file-unreadable Movies/film1.avi" + imageless}));
}

// The folder grows in steps over one disc size after another, and the smallest medium must drop
// out of the list each time.
TEST(DiscCheck, TellsTheMediaAFolderFitsOn)
{
    DiscFolder disc;
    EXPECT_EQ(CheckDisc(disc.Root()).fits, (std::vector<std::string>{"CD", "DVD", "DVD DL", "BD"}));
    // 800 MB is more than a CD holds. The file replaces the small film1.avi, so the number of
    // files stays 11.
    disc.Sparse("Movies/film1.avi", 800'000'000);
    EXPECT_EQ(CheckDisc(disc.Root()).fits, (std::vector<std::string>{"DVD", "DVD DL", "BD"}));
    // Added to the 800 MB already there, this makes 4.8 GB, just over the 4.7 GB of a single-layer
    // DVD.
    disc.Sparse("Movies/film2.avi", 4'000'000'000);
    const DiscCheck check = CheckDisc(disc.Root());
    EXPECT_EQ(check.fits, (std::vector<std::string>{"DVD DL", "BD"}));
    // More than the two films alone, as the image also holds the other files and its own directory
    // data.
    EXPECT_GT(check.imageBytes, 4'800'000'000u);
    EXPECT_EQ(check.fileCount, 11u);
}

// Each problem leads the author to where it is mended: "movie N" to the movie's editor, a Global
// key to the settings, the rest nowhere.
TEST(DiscCheck, NamesWhereEachProblemIsMended)
{
    // Five faults, and a sixth because no page was saved. Together they cover each way a problem
    // can be placed: by a movie, by a setting, or by neither.
    DiscFolder disc;
    disc.Remove("Images/cover2.jpg");
    disc.Remove("Codecs/setup.exe");
    disc.Remove("launcher.exe");
    disc.Edit("Command=player\\play.sh", "Command=player\\gone.sh");
    disc.Edit("Params=\"%s\"", "Params=-fs");
    const DiscCheck check = CheckDisc(disc.Root());
    std::vector<std::string> concerns;
    // Joins the kind, the movie and the setting. movie is an index from 0, so "movie 2" appears as
    // 1, and -1 stands for no movie. An empty setting leaves the blank at the end that the
    // expected texts have.
    for (const Problem& problem : check.problems)
        concerns.push_back(problem.what + " -> " + std::to_string(problem.movie) + " " +
                           problem.setting);
    EXPECT_EQ(concerns, (std::vector<std::string>{
                            "player-missing -> -1 Command", "template-no-movie -> -1 Params",
                            "cover-missing -> 1 ", "installer-missing -> -1 Codecs",
                            "launcher-missing -> -1 ", "page-missing -> -1 "}));
    // The missing player, cover, installer and launcher are the four errors. The template and the
    // missing page are the two warnings.
    EXPECT_EQ(ProblemCount(check.problems), "4 errors, 2 warnings");
    EXPECT_EQ(ProblemCount({}), "none");
    // Unlike Line above, ProblemLine gives neither severity nor kind. Index 2 is the cover, as the
    // list above shows.
    EXPECT_EQ(ProblemLine(check.problems[2]),
              "movie 2 \"Second\": cover images\\cover2.jpg is missing");
}

// The current folder belongs to the whole process. CheckDisc may not leave it changed, neither
// after a normal run nor when the folder cannot be entered.
TEST(DiscCheck, GivesTheCurrentFolderBack)
{
    DiscFolder disc;
    const fs::path before = fs::current_path();
    CheckDisc(disc.Root());
    EXPECT_EQ(fs::current_path(), before);
    // One problem and no more: when the folder cannot be read, the check must not go on to report
    // everything in it as missing.
    const DiscCheck missing = CheckDisc(disc.Root() + "/no-such-folder");
    EXPECT_EQ(fs::current_path(), before);
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_EQ(missing.problems[0].what, "folder-unreadable");
}

// Hostile discs: each gives its problem lines and ends; none crashes or hangs (the test's
// timeout). The kinds listed must be among its problems.
const fs::path HostileRoot = HOSTILE_FIXTURES_DIR;

// Maps a folder's name to the kinds its problems must include. Further kinds are allowed, except
// those beginning with "cover-", which must all be listed. So an empty set is a real demand: this
// cover has to pass without a cover problem.
const std::map<std::string, std::set<std::string>> HostileKinds = {
    {"catalogue-device", {"catalogue-not-file"}},
    {"catalogue-too-large", {"catalogue-too-large"}},
    {"catalogue-fifo", {"catalogue-not-file"}},
    {"catalogue-folder", {"catalogue-not-file"}},
    {"catalogue-symlink-loop", {"catalogue-unreadable"}},
    {"codecs-9", {"codecs-count"}},
    {"command-dotdot", {"player-outside", "installer-outside", "cover-none"}},
    {"cover-16000", {"cover-too-large"}},
    {"cover-1x1", {}},
    {"cover-announced-larger", {"cover-undecodable"}},
    {"cover-cmyk", {}},
    {"cover-device", {"cover-outside"}},
    {"cover-fifo", {"cover-not-file", "not-a-file"}},
    {"cover-folder", {"cover-not-file"}},
    {"cover-png-named-jpg", {"cover-undecodable"}},
    {"cover-progressive", {}},
    {"cover-symlink-loop", {"cover-unreadable", "link-unreadable"}},
    {"cover-truncated", {"cover-undecodable"}},
    {"empty-catalogue", {"catalogue-no-global"}},
    {"entries-11", {"loading", "cover-none"}},
    {"entries-minus-1", {"loading"}},
    {"garbage-random", {"catalogue-no-global"}},
    {"global-missing", {"catalogue-no-global"}},
    {"no-catalogue", {"catalogue-missing"}},
    {"value-9000", {"cover-unreadable"}},
};

// Finds the rows on disk, so a new hostile folder is tested without being named here. It runs
// while the tests are being set up, before any test body, so the fixtures' folder must be there by
// then.
std::vector<std::string> HostileRows()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(HostileRoot)) {
        // A folder counts as a row only if it has this file, which the test needs to read.
        if (fs::exists(entry.path() / "expected.txt"))
            names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, and sorting keeps the order of the tests the same
    // on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// The parameter is the name of a folder below HostileRoot, and also the key looked up in
// HostileKinds.
class HostileDiscCheck : public ::testing::TestWithParam<std::string> {};

// Works on a copy, so the fixtures stay as they are: copies the row, adds what its expectation
// says to make, runs the check and looks at the problems.
TEST_P(HostileDiscCheck, ReportsWithoutCrashOrHang)
{
    const fs::path row = HostileRoot / GetParam();
    TestFolder disc;
    RowExpectation expected;
    // Any text returned here stops the row, since without the expectation it is not known what to
    // make on the disc.
    ASSERT_EQ(ReadExpectation(ReadBytes((row / "expected.txt").string()), expected), "");
    for (const fs::directory_entry& entry : fs::directory_iterator(row)) {
        // expected.txt describes the row and does not belong on the disc. Links are copied as
        // links: following them would change what is tested, and a link in a loop could not be
        // copied at all.
        if (entry.path().filename() != "expected.txt")
            fs::copy(entry.path(), fs::path(disc.Path()) / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    // Done after the copying, so a directive can build on the files that are already there.
    for (const std::string& directive : expected.makes)
        ASSERT_EQ(MakeOnDisc(QString::fromStdString(disc.Path()), directive), "") << directive;

    const DiscCheck check = CheckDisc(disc.Path());
    // A set, as one kind may be reported for several movies and only its presence counts.
    std::set<std::string> kinds;
    for (const Problem& problem : check.problems) {
        kinds.insert(problem.what);
        EXPECT_FALSE(problem.text.empty());
        // Titles and file names come from hostile catalogues and can be thousands of bytes long,
        // so this holds the subject to a bounded length.
        EXPECT_LT(problem.subject.size(), 200u) << "subjects name things, they do not quote them";
    }
    // Every hostile disc lacks the Windows program, at least.
    EXPECT_TRUE(check.HasErrors());
    // A folder without an entry in the map is still run, and has to pass the general checks above.
    if (const auto listed = HostileKinds.find(GetParam()); listed != HostileKinds.end()) {
        for (const std::string& kind : listed->second)
            EXPECT_TRUE(kinds.count(kind)) << kind << " missing; problems:\n"
                                           << ::testing::PrintToString(Lines(check));
        // The other direction, for covers only: a cover kind that is not listed means that a good
        // picture was refused or a bad one was given the wrong reason.
        for (const std::string& kind : kinds)
            EXPECT_FALSE(kind.starts_with("cover-") && !listed->second.count(kind))
                << "unexpected " << kind << "; problems:\n"
                << ::testing::PrintToString(Lines(check));
    }
}

// Registers one test for each folder found, under the prefix Rows.
INSTANTIATE_TEST_SUITE_P(Rows, HostileDiscCheck, ::testing::ValuesIn(HostileRows()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The same replacement as in RowName, which takes a Row and cannot be
                             // used for a plain name: cover-1x1 becomes cover_1x1.
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](unsigned char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

}  // namespace
