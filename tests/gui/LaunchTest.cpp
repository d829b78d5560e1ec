/*
 * Runs movie and codec entries of the launcher's form and checks what it asks the system to start
 * and what it tells the viewer. A test builds a catalogue text, hands it to Start and then
 * triggers an item by RunItem, a click or a key. By default the request is recorded in started and
 * answered with shellResult, which therefore has to be set before the item runs; messages to the
 * viewer collect in boxes. After SetShellOpenResponder({}) the system really starts the programs,
 * and shell scripts report back through files or by ending early. Movies are items from 0, codecs
 * items from 10, and Button(n) runs item n - 1.
 */
#include "dialogs/EditDialog.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/QtPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Launch = LauncherTest;

// One parameter template with the movie's file name from the catalogue, and the argument list that
// has to come out of the two.
struct TemplateCase {
    std::string params;
    std::string video;
    std::vector<std::string> expected;  // the arguments the player gets
};

// GoogleTest builds a new fixture for each case, so started and boxes hold only what that case
// caused.
class LaunchTemplates : public LauncherTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(LaunchTemplates, TheMoviePathTakesThePlaceOfPercentS)
{
    const TemplateCase& c = GetParam();
    std::string catalogue = CatalogueText({"One"}, {}, "player", c.params);
    // 15 is the length of "Video=film1.avi". Should CatalogueText stop writing that text, find
    // returns npos and replace throws, so the test cannot go on with the wrong movie.
    catalogue.replace(catalogue.find("Video=film1.avi"), 15, "Video=" + c.video);
    TForm1& form = Start(catalogue);
    form.RunItem(0);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].file, "player");
    EXPECT_EQ(started[0].arguments, c.expected);
    EXPECT_TRUE(boxes.empty());
}

// Only the first %s is replaced and %% becomes one percent sign; other percent marks stay as they
// are. So "%n%n%s%s%d" gives the single argument "%n%nmovies/film.avi%s%d", and "100%% %s" gives
// two, "100%" and the path. Quotes group words in the template only: those inside a file name are
// passed on as characters and split nothing. A template without %s leaves the movie out, and an
// empty one gives no arguments at all.
INSTANTIATE_TEST_SUITE_P(
    Templates, LaunchTemplates,
    ::testing::Values(
        TemplateCase{"%s", "film.avi", {"movies/film.avi"}},
        TemplateCase{"-fs \"%s\"", "film.avi", {"-fs", "movies/film.avi"}},
        TemplateCase{"%s", "my film.avi", {"movies/my film.avi"}},
        // The path is one argument whatever its characters, quoted in the template or not.
        TemplateCase{"-fs %s", "Film two.avi", {"-fs", "movies/Film two.avi"}},
        TemplateCase{"-fs \"%s\"", "Film two.avi", {"-fs", "movies/Film two.avi"}},
        TemplateCase{"-fs %s", "a\" --x \"b.avi", {"-fs", "movies/a\" --x \"b.avi"}},
        TemplateCase{"\"%s\" -q", "a\" \".avi", {"movies/a\" \".avi", "-q"}},
        TemplateCase{"-play", "film.avi", {"-play"}}, TemplateCase{"", "film.avi", {}},
        TemplateCase{"100%% %s", "film.avi", {"100%", "movies/film.avi"}},
        TemplateCase{"%n%n%s%s%d", "film.avi", {"%n%nmovies/film.avi%s%d"}}));

TEST_F(Launch, PlayerGetsTheMovieWithTheLetterCaseOfTheDisc)
{
    // The catalogue says film1.avi, so the expected argument can only come from looking the name
    // up on the disc without regard to letter case.
    WriteDiscFile(disc(), "Movies/FILM1.AVI", "x");
    TForm1& form = Start(CatalogueText({"One"}));
    TestFolder elsewhere;
    // Moved away after Start, so that the folder recorded with the start shows whether the
    // launcher went back to the disc by itself.
    QDir::setCurrent(FolderPath(elsewhere));
    QTest::mouseClick(form.Button(1), Qt::LeftButton);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, std::vector<std::string>{"Movies/FILM1.AVI"});
    EXPECT_EQ(started[0].folder, disc()) << "the start folder is made current first";
}

TEST_F(Launch, ButtonsMapOntoMoviesAndCodecs)
{
    // Seven codecs fill buttons 11 to 17, so the clicks below reach the first and the last of
    // them: button 17 is item 16, codec 6.
    TForm1& form =
        Start(CatalogueText({"One", "Two", "Three"}, {"c0", "c1", "c2", "c3", "c4", "c5", "c6"}));
    // The clicks are sent to the buttons as a viewer's would be, so the window is put on show
    // first.
    ShowWindow();
    QTest::mouseClick(form.Button(3), Qt::LeftButton);
    QTest::mouseClick(form.Button(11), Qt::LeftButton);
    QTest::mouseClick(form.Button(17), Qt::LeftButton);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0].arguments, std::vector<std::string>{"movies/film3.avi"});
    // With no such file on the disc, the installer is asked for by its name with a backslash; the
    // box in the failure test below writes the same path with a forward slash.
    EXPECT_EQ(started[1].file, "codecs\\setup0.exe");
    EXPECT_TRUE(started[1].arguments.empty());
    EXPECT_EQ(started[2].file, "codecs\\setup6.exe");
}

// Space, Return and the keypad's Enter press the focused button.
TEST_F(Launch, EnterReturnAndSpacePressTheFocusedButton)
{
    // The second argument starts the form in edit mode, which the Add button further down is used
    // in. Codec buttons start their installers in this mode as well.
    TForm1& form = Start(CatalogueText({"One", "Two"}, {"Codec"}), true);
    ShowWindow();
    form.Button(11)->setFocus();
    QTest::keyClick(form.Button(11), Qt::Key_Return);
    QTest::keyClick(form.Button(11), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(form.Button(11), Qt::Key_Space);
    // One start for each of the three keys: a key that did nothing, or that pressed twice, would
    // change the count.
    EXPECT_EQ(started.size(), 3u);

    form.AddButton()->setFocus();
    QTest::keyClick(form.AddButton(), Qt::Key_Return);
    // The catalogue had two movies, and one press of Add makes it three.
    EXPECT_EQ(form.Entries.size(), 3u);
    // A modified Return is no press.
    form.AddButton()->setFocus();
    QTest::keyClick(form.AddButton(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(form.Entries.size(), 3u);
}

TEST_F(Launch, FailuresAreReportedWithTheCommandLineAsTriedAndWhy)
{
    TForm1& form = Start(CatalogueText({"One"}, {"Codec"}));
    // Answers the starts that follow with a failure, so it has to stand before the RunItem calls.
    shellResult = ShellOpenResult::NotStarted("Permission denied");
    form.RunItem(0);
    form.RunItem(10);
    ASSERT_EQ(boxes.size(), 2u);
    // The first line is the command as the catalogue spells it, with a backslash in the movie's
    // path, though the player's argument has a forward slash. The system's reason follows on a
    // line of its own.
    EXPECT_EQ(boxes[0].text, "player movies\\film1.avi\nPermission denied");
    EXPECT_EQ(boxes[0].caption, "Error excuting");
    EXPECT_EQ(boxes[1].text, "codecs/setup0.exe\nPermission denied");
    EXPECT_EQ(boxes[1].caption, "Error excuting");
    EXPECT_EQ(boxes[0].owner, &form);
}

TEST_F(Launch, APlayerNotSetOpensTheMovieWithTheViewersOwnPlayer)
{
    // Both "0" and an empty command count as no player set. The parameters are "0" too, and must
    // not turn up as an argument.
    for (const std::string command : {"0", ""}) {
        SCOPED_TRACE(command);
        // Both passes share one fixture, so what the first pass recorded would spoil the counts of
        // the second.
        started.clear();
        boxes.clear();
        TForm1& form = Start(CatalogueText({"One", "Two"}, {}, command, "0"));
        form.RunItem(1);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_TRUE(started[0].document) << "the movie is opened, never run";
        EXPECT_EQ(started[0].file, "movies/film2.avi");
        EXPECT_TRUE(started[0].arguments.empty());
        EXPECT_TRUE(boxes.empty());

        // Changed only after the successful start has been checked: the second half of the pass
        // looks at the message when opening fails. No player stands in its first line, just the
        // movie.
        shellResult = ShellOpenResult::NotStarted("No program on this computer opens this file");
        form.RunItem(0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error excuting");
        EXPECT_EQ(boxes[0].text, "movies\\film1.avi\nNo program on this computer opens this file");
        // Put back for the next pass, which begins by expecting a start without a box.
        shellResult = ShellOpenResult::Started();
    }
}

TEST_F(Launch, APlayerFailingAtOnceShowsItsComplaint)
{
    // The title is quoted and has a space, which shows that the box repeats the template's own
    // quotes rather than joining the split arguments.
    TForm1& form = Start(CatalogueText({"One"}, {}, "mpv", "--title \"My film\" %s"));
    form.RunItem(0);
    ASSERT_EQ(started.size(), 1u);
    // The callback given along with the start. The recorded start runs no program, so the test
    // calls it by hand to play a player that starts and then quits with a complaint.
    ASSERT_TRUE(started[0].failedAtOnce);
    EXPECT_TRUE(boxes.empty()) << "a start is no failure";
    started[0].failedAtOnce("Error parsing option title (option not found)");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error excuting");
    EXPECT_EQ(boxes[0].text,
              "mpv --title \"My film\" movies\\film1.avi\nError parsing option "
              "title (option not found)");
    EXPECT_EQ(boxes[0].owner, &form);
}

TEST_F(Launch, ACodecInstallerFailingAtOnceShowsItsComplaint)
{
    TForm1& form = Start(CatalogueText({"One"}, {"Codec"}));
    // Item 10 is the first codec. Installers have to hand over the same callback as players, and
    // their box names only the installer's path.
    form.RunItem(10);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_TRUE(started[0].failedAtOnce);
    EXPECT_TRUE(boxes.empty()) << "a start is no failure";
    started[0].failedAtOnce("This installer needs a newer system");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error excuting");
    EXPECT_EQ(boxes[0].text, "codecs/setup0.exe\nThis installer needs a newer system");
    EXPECT_EQ(boxes[0].owner, &form);
}

TEST_F(Launch, LongParameterTextIsCutAfter1023Characters)
{
    // The %s stands after 1100 letters, beyond the cut at 1023, so the player gets 1023 letters
    // and no movie.
    std::string catalogue = CatalogueText({"One"}, {}, "player", std::string(1100, 'p') + "%s");
    TForm1& form = Start(catalogue);
    shellResult = ShellOpenResult::NotStarted("");
    form.RunItem(0);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, std::vector<std::string>{std::string(1023, 'p')});
    ASSERT_EQ(boxes.size(), 1u);
    // The box text has the same limit of its own: "player " takes 7 characters, which leaves room
    // for 1016 of the 1023 letters.
    EXPECT_EQ(boxes[0].text.size(), 1023);
    EXPECT_TRUE(boxes[0].text.startsWith("player ppp"));
}

TEST_F(Launch, MovieWithoutVideoIsNotPlayed)
{
    std::string catalogue = CatalogueText({"One"});
    // Empties the value but keeps the key, so the entry is there without a movie.
    catalogue.replace(catalogue.find("Video=film1.avi"), 15, "Video=");
    TForm1& form = Start(catalogue);
    form.RunItem(0);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No video specified");
    EXPECT_EQ(boxes[0].caption, "Error");
}

TEST_F(Launch, EditModeOpensTheEditorInsteadOfPlaying)
{
    std::string catalogue = CatalogueText({"One", "Two"}, {"Codec"});
    // The second movie has no video, so playing it would bring up a box. That no box appears shows
    // that edit mode turns off before the check for a video.
    catalogue.replace(catalogue.find("Video=film2.avi"), 15, "Video=");
    TForm1& form = Start(catalogue, true);
    ShowWindow();
    // Selects the second movie first, so that the return to movie 0 after the editor closes can be
    // seen.
    form.ButtonMouseMove(1);
    ASSERT_EQ(form.Selected, 1);

    bool editorShown = false;
    // RunItem does not return until the editor is closed. The timer is therefore set beforehand
    // and fires in the editor's event loop; without the reject call the test would hang there.
    QTimer::singleShot(0, [&] {
        editorShown = Form2->isVisible();
        Form2->reject();
    });
    form.RunItem(1);
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(boxes.empty()) << "no \"No video specified\" in edit mode";
    EXPECT_FALSE(form.Modified) << "a cancelled editor changes nothing";
    EXPECT_EQ(form.Selected, 0) << "the first movie is drawn anew";
    // Lets waiting events run before the focus is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.focusWidget(), form.Button(1));

    // Codec buttons start their installers in edit mode too.
    form.RunItem(10);
    // Nothing had been started up to here, so the one start is the installer's.
    EXPECT_EQ(started.size(), 1u);
}

// Files named by their bytes, as the system names them (QString paths would convert them).
void WriteBytesAt(const std::string& path, const std::string& bytes, mode_t mode = 0644)
{
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before its mode is set and before a test runs it as a script.
    std::ofstream(path, std::ios::binary) << bytes;
    // A newly created file has no execute permission, and the umask may take away more, so the
    // mode is set explicitly. A failed ASSERT leaves only this helper; the calling test is marked
    // as failed but goes on.
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

std::string ReadBytesAt(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, which WaitForFile takes as "not there
    // yet".
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits for a file that a started program writes.
std::string WaitForFile(const std::string& path)
{
    QElapsedTimer waited;
    waited.start();
    // Gives up after ten seconds, so that a program that never ran fails the test instead of
    // blocking it.
    while (waited.elapsed() < 10000) {
        const std::string bytes = ReadBytesAt(path);
        // A closing newline is the sign that the script has written its line. The shell creates
        // the file before printf fills it, so an empty one is read again.
        if (!bytes.empty() && bytes.back() == '\n')
            return bytes;
        // Waits with the event loop running, so messages about the started program can still
        // arrive meanwhile.
        QTest::qWait(20);
    }
    // No report in time: the empty string matches none of the expected texts, so the caller's
    // comparison fails.
    return {};
}

// A disc found below a folder whose name is Windows-1252 (not UTF-8): the real program starter
// starts the player and the installer in it, with the movie's path as one argument.
TEST_F(Launch, ProgramsStartInADiscFolderWhoseNameIsNotUtf8)
{
    // The byte E9 is é in Windows-1252 but not valid UTF-8 here. Folders and files below are made
    // with system calls on the bytes, since a QString path would change them.
    const std::string folder = disc().toStdString() + "/Disc \xE9t\xE9";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/codecs").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/movies").c_str(), 0755), 0);
    // printf repeats its format for every value: the current folder, the number of arguments, then
    // the arguments, one to a line. A path split at its space would show in the number as well as
    // in the lines.
    const std::string report = "printf '%s\\n' \"$(pwd)\" \"$#\" \"$@\" > ";
    WriteBytesAt(folder + "/player.sh", "#!/bin/sh\n" + report + "played.txt\n", 0755);
    WriteBytesAt(folder + "/codecs/setup.sh", "#!/bin/sh\n" + report + "installed.txt\n", 0755);
    WriteBytesAt(folder + "/movies/Film two.avi", "x");
    WriteBytesAt(folder + "/pelmo.ini",
                 "[Global]\r\nEntries=1\r\nCommand=./player.sh\r\nParams=-fs %s\r\nCodecs=1\r\n"
                 "Codec0=Setup\r\nCodecExe0=setup.sh\r\n[Section1]\r\nTitle=Two\r\n"
                 "Video=Film two.avi\r\n");
    // Has to come before Start, which is given no catalogue text and finds pelmo.ini through the
    // current folder.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // From here on the programs are really started, and their reports are read from files instead
    // of from started.
    SetShellOpenResponder({});
    TForm1& form = Start("");
    ASSERT_EQ(form.StartDir, folder);

    form.RunItem(10);
    form.RunItem(0);
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front().caption.toStdString() << ": "
                               << boxes.front().text.toStdString();
    EXPECT_EQ(WaitForFile(folder + "/installed.txt"), folder + "\n0\n");
    // Two arguments from "-fs %s": the space in "Film two.avi" did not make a third.
    EXPECT_EQ(WaitForFile(folder + "/played.txt"), folder + "\n2\n-fs\nmovies/Film two.avi\n");
}

// A disc burned on Windows and mounted with Latin-1 names: cover and video names in the catalogue
// are the very bytes of the files' names.
TEST_F(Launch, NamesWhoseBytesAreTheFilesNamesAreFound)
{
    const std::string folder = disc().toStdString();
    // The picture is written under a plain name and then renamed by its bytes, because the helper
    // takes a QString path.
    WriteTwoColourCover(disc() + QStringLiteral("/cover.jpg"), 40, 60, Qt::red, Qt::red);
    ASSERT_EQ(mkdir((folder + "/images").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/movies").c_str(), 0755), 0);
    ASSERT_EQ(rename((folder + "/cover.jpg").c_str(), (folder + "/images/caf\xE9.jpg").c_str()), 0);
    WriteBytesAt(folder + "/movies/caf\xE9.avi", "x");
    std::string catalogue = CatalogueText({"One"});
    catalogue.replace(catalogue.find("JPG=cover1.jpg"), 14, "JPG=caf\xE9.jpg");
    catalogue.replace(catalogue.find("Video=film1.avi"), 15, "Video=caf\xE9.avi");
    TForm1& form = Start(catalogue);
    ShowWindow();
    // The status line names a picture that does not load, so an empty one means the cover was
    // found.
    EXPECT_TRUE(form.StatusLine()->text().isEmpty()) << form.StatusLine()->text().toStdString();
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), Qt::red));

    form.RunItem(0);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, std::vector<std::string>{"movies/caf\xE9.avi"});
}

// What the system says when it cannot start a player or an installer, on a desktop whose program
// lists the test makes: by default no program opens any kind of file.
class LaunchOnThisDesktop : public LauncherTest {
protected:
    // Points the XDG variables at folders below desktop, so that programs installed on the machine
    // running the tests cannot open a file and change the outcome.
    void SetUp() override
    {
        LauncherTest::SetUp();
        // The desktop's lists of programs are this test's own; the types of files are the
        // system's.
        const std::string root = desktop.Path();
        for (const char* folder : {"/data/applications", "/system", "/config", "/config-dirs"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + folder)));
        // Without the shared MIME database in the replaced data folders, files could not be told
        // apart by type.
        ASSERT_EQ(symlink("/usr/share/mime", (root + "/system/mime").c_str()), 0);
        for (const auto& [name, value] :
             {std::pair<const char*, std::string>{"XDG_DATA_HOME", root + "/data"},
              {"XDG_DATA_DIRS", root + "/system"},
              {"XDG_CONFIG_HOME", root + "/config"},
              {"XDG_CONFIG_DIRS", root + "/config-dirs"},
              {"XDG_CURRENT_DESKTOP", ""},
              // The opener hands files only to programs of a desktop with a display.
              {"DISPLAY", ":0"}}) {
            // Saved before it is overwritten. nullopt stands for a variable that was not set,
            // which is different from one set to an empty text.
            saved.emplace_back(name, qEnvironmentVariableIsSet(name)
                                         ? std::optional<QByteArray>(qgetenv(name))
                                         : std::nullopt);
            qputenv(name, QByteArray::fromStdString(value));
        }
        SetShellOpenResponder({});
    }

    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would otherwise look for
        // programs in a folder that belonged to this one.
        for (const auto& [name, value] : saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
        LauncherTest::TearDown();
    }

    // A program the desktop names for files of the type: it writes the file's path into
    // opened.txt beside itself.
    void AddProgramFor(const std::string& mimeType)
    {
        // The type may be a list joined by semicolons; the closing semicolon is added here. Call
        // it before the item is run, since the desktop is asked at that moment.
        const std::string program = desktop.Path() + "/opener.sh";
        WriteBytesAt(program,
                     "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n", 0755);
        WriteBytesAt(desktop.Path() + "/data/applications/opener.desktop",
                     "[Desktop Entry]\nType=Application\nName=Opener\nExec=" + program +
                         " %f\nMimeType=" + mimeType + ";\n");
    }

    TestFolder desktop;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved;
};

TEST_F(LaunchOnThisDesktop, NotStartedSaysWhyInTheSystemsWords)
{
    const std::string folder = disc().toStdString();
    ASSERT_EQ(mkdir((folder + "/codecs").c_str(), 0755), 0);
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    // The file is not executable, so it is treated as a document to open.
    WriteBytesAt(folder + "/codecs/setup0.exe", std::string("MZ\x90\0\3\0\0\0", 8));
    // The literal is in two parts because E is a hexadecimal digit and would be read as part of
    // \x7f. The execute permission makes the system try to run the file and refuse its format.
    WriteBytesAt(folder + "/codecs/broken",
                 "\x7f"
                 "ELF, but not a program",
                 0755);
    struct Case {
        std::string command;  // the player
        int item;             // the button clicked: 0 plays, 10 installs
        std::string expected;
    };
    // A missing program, a folder that does not exist, one that does, a damaged program and a file
    // without an opener: each fails for a different cause or at a different name, and the system's
    // reason has to come through unchanged.
    const Case cases[] = {
        {"no-such-player", 0, "no-such-player movies\\film1.avi\nNo such file or directory"},
        {"./Movies", 0, "./Movies movies\\film1.avi\nNo such file or directory"},
        {"./codecs", 0, "./codecs movies\\film1.avi\nIs a directory"},
        {"./codecs/broken", 0, "./codecs/broken movies\\film1.avi\nExec format error"},
        {"player", 10,
         "codecs/setup0.exe\nNo program on this computer opens this file (DOS/Windows "
         "executable)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TForm1& form = Start(CatalogueText({"One"}, {"Setup"}, c.command));
        // Cleared after Start, so that the count covers only what running the item brings up.
        boxes.clear();
        form.RunItem(c.item);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error excuting");
        EXPECT_EQ(boxes[0].text.toStdString(), c.expected);
    }
}

TEST_F(LaunchOnThisDesktop, APlayerFailingAtOnceShowsItsOwnFirstLines)
{
    const std::string folder = disc().toStdString();
    struct Case {
        std::string player;  // the script's body
        std::string said;    // what the box says below the command line
    };
    // What the script writes to its error output comes first. A silent script is described by how
    // it ended instead: by its exit status, or by the signal it sends itself through $$, the
    // shell's own process number.
    const Case cases[] = {
        {"echo 'Error parsing option title (option not found)' >&2\n"
         "echo 'Exiting... (Fatal error)' >&2\nexit 1\n",
         "Error parsing option title (option not found)\nExiting... (Fatal error)"},
        {"exit 3\n", "ended at once with exit status 3"},
        {"kill -TERM $$\n", "ended at once by signal 15 (Terminated)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        WriteBytesAt(folder + "/player.sh", "#!/bin/sh\n" + c.player, 0755);
        // The backslash in the command still finds ./player.sh on the disc, while the box keeps
        // the spelling of the catalogue.
        TForm1& form = Start(CatalogueText({"One"}, {}, ".\\player.sh", "--title=x %s"));
        boxes.clear();
        form.RunItem(0);
        // The script ends some time after RunItem has returned, so the box comes through the event
        // loop. If it does not come within 20 seconds, the ASSERT below stops the test before
        // boxes[0] is read.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes.empty(); }, 20'000));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error excuting");
        EXPECT_EQ(boxes[0].text.toStdString(),
                  ".\\player.sh --title=x movies\\film1.avi\n" + c.said);
    }
}

TEST_F(LaunchOnThisDesktop, ACodecInstallerFailingAtOnceShowsItsOwnFirstLines)
{
    const std::string folder = disc().toStdString();
    ASSERT_EQ(mkdir((folder + "/codecs").c_str(), 0755), 0);
    WriteBytesAt(folder + "/codecs/setup.sh",
                 "#!/bin/sh\necho 'setup: this system is too old for the codec' >&2\nexit 1\n",
                 0755);
    std::string catalogue = CatalogueText({"One"}, {"Setup"});
    // Names a script that can run here in place of the .exe; 10 is the length of "setup0.exe".
    catalogue.replace(catalogue.find("setup0.exe"), 10, "setup.sh");
    TForm1& form = Start(catalogue);
    form.RunItem(10);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes.empty(); }, 20'000));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error excuting");
    EXPECT_EQ(boxes[0].text.toStdString(),
              "codecs/setup.sh\nsetup: this system is too old for the codec");
}

TEST_F(LaunchOnThisDesktop, APlayerNotSetIsTheDesktopsProgramForTheMovie)
{
    const std::string folder = disc().toStdString();
    ASSERT_EQ(mkdir((folder + "/Movies").c_str(), 0755), 0);
    // Marked executable, as on a stick that marks every file so: opened all the same, never run
    // (run, it would fail: "Exec format error").
    WriteBytesAt(folder + "/Movies/film1.avi", std::string("RIFF\0\0\0\0AVI LIST", 16), 0755);
    // Registered for the AVI type, so the file has to be recognised as a movie to reach the
    // opener.
    AddProgramFor("video/x-msvideo");
    TForm1& form = Start(CatalogueText({"One"}, {}, "0", "0"));
    form.RunItem(0);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    // The opener gets the full path, with the folder spelled Movies as on the disc.
    EXPECT_EQ(WaitForFile(desktop.Path() + "/opened.txt"), folder + "/Movies/film1.avi\n");
    // Looked at again because waiting ran the event loop, in which a late failure could have
    // brought up a box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LaunchOnThisDesktop, AMovieNamedLikeWhatWindowsRunsIsNotOpened)
{
    const std::string folder = disc().toStdString();
    ASSERT_EQ(mkdir((folder + "/Movies").c_str(), 0755), 0);
    // Wine's way on a Linux desktop: the desktop's program for Windows programs runs them.
    AddProgramFor(
        "application/x-ms-dos-executable;application/x-ms-shortcut;application/x-msi;"
        "application/x-bat");
    // FILM.BAT shows that capital letters in the ending make no difference.
    for (const std::string name : {"film.exe", "film.lnk", "film.msi", "FILM.BAT"}) {
        SCOPED_TRACE(name);
        // The same bytes under every name, so the cases differ in nothing but the name.
        WriteBytesAt(folder + "/Movies/" + name, std::string("MZ\x90\0\3\0\0\0", 8));
        std::string catalogue = CatalogueText({"One"}, {}, "0", "0");
        catalogue.replace(catalogue.find("film1.avi"), 9, name);
        TForm1& form = Start(catalogue);
        boxes.clear();
        form.RunItem(0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error excuting");
        EXPECT_EQ(boxes[0].text.toStdString(),
                  "movies\\" + name + "\nA program, not a movie: it is not started");
    }
    // The opener registered above would have left this file behind, so its absence shows that none
    // of the four was handed over.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(desktop.Path() + "/opened.txt")));
}

TEST_F(LaunchOnThisDesktop, AMovieNoProgramOpensIsReported)
{
    ASSERT_EQ(mkdir((disc().toStdString() + "/Movies").c_str(), 0755), 0);
    // No program is registered in this test, so even a file of a known type has nothing to open
    // it.
    WriteBytesAt(disc().toStdString() + "/Movies/film1.avi", "RIFF");
    TForm1& form = Start(CatalogueText({"One"}, {}, "", "0"));
    form.RunItem(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error excuting");
    // The description of the type in the brackets comes from the system's database, so only the
    // text before it is compared.
    EXPECT_TRUE(boxes[0].text.startsWith(
        "movies\\film1.avi\nNo program on this computer opens this file ("))
        << boxes[0].text.toStdString();
}

TEST_F(LaunchOnThisDesktop, AFileWithAProgramForItsTypeGoesToThatProgram)
{
    const std::string folder = disc().toStdString();
    ASSERT_EQ(mkdir((folder + "/codecs").c_str(), 0755), 0);
    WriteBytesAt(folder + "/codecs/read me.txt", "Install the player first.\n");
    AddProgramFor("text/plain");
    std::string catalogue = CatalogueText({"One"}, {"Read me"});
    // The codec entry names a text file, so the installer's button has to open a document here
    // instead of running a program.
    catalogue.replace(catalogue.find("setup0.exe"), 10, "read me.txt");
    TForm1& form = Start(catalogue);
    form.RunItem(10);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    // The opener writes only its first argument, so the whole path shows that the space in "read
    // me.txt" did not split it.
    EXPECT_EQ(WaitForFile(desktop.Path() + "/opened.txt"), folder + "/codecs/read me.txt\n");
}

}  // namespace
