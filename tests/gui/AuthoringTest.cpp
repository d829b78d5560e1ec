/*
 * Drives the main window as the maker of a disc uses it: adding, dropping and deleting movies,
 * preparing the folder, saving, changing settings and closing. A test writes a catalogue, starts
 * the window on it, calls a handler or sends an event, then compares the model, the files on the
 * disc and the recorded message boxes. Questions take their replies from answers, which has to be
 * filled before the handler runs. Dialogs block their caller, so what happens inside one is queued
 * on a zero timer before the dialog is opened.
 */
#include "catalogue/DiscPage.h"
#include "dialogs/AboutBox.h"
#include "dialogs/EditDialog.h"
#include "dialogs/SettingsDialog.h"
#include "platform/InitDiscFolder.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/QtPaths.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

// This machine's disc programs: stand-ins where Init looks for them.
class Authoring : public LauncherTest {
protected:
    // Has to run before InitClick in a test that expects "Init done": without a place for both
    // programs Init ends with an error box instead.
    void GiveDiscPrograms()
    {
        for (const char* name : {"launcher.exe", "launcher-linux"}) {
            WriteDiscFile(Machine.path(), QLatin1String(name), std::string("stand-in for ") + name);
            discProgramPlaces[name] = {(Machine.path() + "/" + name).toStdString()};
        }
    }

    // Lives as long as the test, so the places that point into it stay valid when Init is pressed
    // again.
    QTemporaryDir Machine;
};

TEST_F(Authoring, AddAppendsAnEmptyMovieUpToTen)
{
    std::vector<std::string> titles;
    // Nine titles leave exactly one free place: the first Add reaches ten and the second is
    // refused.
    for (int i = 1; i <= 9; ++i)
        titles.push_back("Movie " + std::to_string(i));
    TForm1& form = Start(CatalogueText(titles), true);
    ShowWindow();
    QTest::mouseClick(form.AddButton(), Qt::LeftButton);
    ASSERT_EQ(form.Entries.size(), 10u);
    EXPECT_TRUE(form.Button(10)->isVisible());
    // Buttons count from 1 and Entries from 0, so Button(10) belongs to Entries[9].
    EXPECT_EQ(form.Button(10)->text(), "");
    EXPECT_EQ(*form.Entries[9], CEntry{});
    EXPECT_TRUE(form.Modified);
    EXPECT_EQ(QApplication::focusWidget(), form.Button(1));

    // Cleared by hand so that the check below shows that a refused Add doesn't mark the catalogue
    // as changed.
    form.Modified = false;
    form.AddClick();
    EXPECT_EQ(form.Entries.size(), 10u);
    EXPECT_FALSE(form.Modified);
    // One box in all also proves that the successful Add before it said nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Maximum of 10 Movies reached");
    EXPECT_EQ(boxes[0].caption, "Error");
}

// Files dropped on the window, as a file manager drops them. The drop is answered before anything
// is copied, so that the file manager is free again at once; then the window takes its turn.
bool Drop(QWidget& window, const QStringList& files, std::size_t* entriesBeforeCopying = nullptr)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // A window that refuses the drag never gets the drop, so the drop event is not sent either and
    // the caller sees false.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // Counted between the drop and the next turn of the event loop: a window that copied inside
    // its drop handler would already show more movies here. The cast requires window to be a
    // TForm1.
    if (entriesBeforeCopying)
        *entriesBeforeCopying = static_cast<TForm1&>(window).Entries.size();
    // Runs the copying that the window put off, so that callers can check its result as soon as
    // this returns.
    QCoreApplication::processEvents();
    return true;
}

TEST_F(Authoring, DroppedVideosBecomeMoviesUpToTen)
{
    std::vector<std::string> titles;
    // Seven movies leave three places. Of the six files, notes.txt is no video, Summer, Birthday
    // and Garden take places 8 to 10, and Snow and Kites are left over.
    for (int i = 1; i <= 7; ++i)
        titles.push_back("Movie " + std::to_string(i));
    TForm1& form = Start(CatalogueText(titles), true);
    ShowWindow();
    TestFolder outside;
    QStringList files;
    for (const char* name : {"Summer at the Lake.mp4", "notes.txt", "Birthday.AVI", "Garden.mkv",
                             "Snow.webm", "Kites.mov"}) {
        // Each file holds its own name, so reading a copy on the disc shows which file it came
        // from.
        WriteBytes(outside.File(name), name);
        files << QString::fromStdString(outside.File(name));
    }
    std::size_t whenDropped = 0;
    ASSERT_TRUE(Drop(form, files, &whenDropped));
    EXPECT_EQ(whenDropped, 7u) << "the file manager waited for the copying";
    ASSERT_EQ(form.Entries.size(), 10u);
    EXPECT_EQ(form.Entries[7]->Title, "Summer at the Lake");
    EXPECT_EQ(form.Entries[7]->Video, "Summer at the Lake.mp4");
    EXPECT_EQ(form.Entries[8]->Title, "Birthday");
    // The catalogue keeps the bare file name, while the copy itself goes into the Movies folder.
    EXPECT_EQ(form.Entries[9]->Video, "Garden.mkv");
    EXPECT_EQ(form.Entries[9]->Picture, "");
    EXPECT_EQ(form.Button(10)->text(), "Garden");
    EXPECT_TRUE(form.Button(10)->isVisible());
    EXPECT_TRUE(form.Modified);
    // The capital extension .AVI is taken as a video too, and the name keeps its letter case on
    // the disc.
    EXPECT_EQ(ReadDiscFile(disc(), "Movies/Birthday.AVI"), "Birthday.AVI");
    EXPECT_FALSE(QFileInfo::exists(disc() + "/Movies/Snow.webm"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    // Only the videos that found no place are listed; notes.txt is passed over without a word.
    EXPECT_EQ(boxes[0].text, "Maximum of 10 Movies reached\nNot added: Snow.webm, Kites.mov");

    // Nothing but other files: the window takes nothing.
    EXPECT_FALSE(Drop(form, {QString::fromStdString(outside.File("notes.txt"))}));
}

TEST_F(Authoring, PlayModeTakesNoDrop)
{
    // Started without the second argument, so the window only plays. One movie leaves plenty of
    // room, which means the refusal comes from the mode and not from the limit of ten.
    TForm1& form = Start(CatalogueText({"One"}));
    ShowWindow();
    TestFolder outside;
    WriteBytes(outside.File("film.mp4"), "x");
    EXPECT_FALSE(Drop(form, {QString::fromStdString(outside.File("film.mp4"))}));
    EXPECT_EQ(form.Entries.size(), 1u);
}

TEST_F(Authoring, DeleteRemovesTheLastMovieAfterConfirmation)
{
    // Both halves of the cover are red, so the colour sampled later doesn't depend on where the
    // picture is split or how it is scaled.
    WriteTwoColourCover(disc() + "/images/cover1.jpg", 40, 40, Qt::red, Qt::red);
    TForm1& form = Start(CatalogueText({"One", "Two", "Three"}), true);
    ShowWindow();
    // Brings up the first movie's cover, so that there is a preview to lose when the third movie
    // is deleted.
    form.ButtonMouseMove(1);

    // The refusal comes first, while there are still three movies: it must change neither the list
    // nor the Modified flag.
    answers = {MessageAnswer::No};
    form.DeleteClick();
    EXPECT_EQ(form.Entries.size(), 3u);
    EXPECT_FALSE(form.Modified);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Delete last entry ?");
    EXPECT_EQ(boxes[0].caption, "Question");
    EXPECT_EQ(boxes[0].buttons, MessageButtons::YesNo);

    answers = {MessageAnswer::Yes};
    form.DeleteClick();
    ASSERT_EQ(form.Entries.size(), 2u);
    EXPECT_EQ(form.Entries[1]->Title, "Two") << "always the last one goes";
    EXPECT_FALSE(form.Button(3)->isVisible());
    EXPECT_TRUE(form.Modified);
    // The deleted movie was not the one shown, so the selection and its red cover have to stay.
    EXPECT_EQ(form.Selected, 0);
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), Qt::red));
}

TEST_F(Authoring, DeletingTheLastMovieLeavesThePreviewAndAddShowsTheNewOne)
{
    WriteTwoColourCover(disc() + "/images/cover1.jpg", 40, 40, Qt::red, Qt::red);
    TForm1& form = Start(CatalogueText({"One"}), true);
    ShowWindow();
    // No answer is queued, yet the movie has to go: here and in other tests the recorder's default
    // reply lets the action proceed.
    form.DeleteClick();
    EXPECT_TRUE(form.Entries.empty());
    EXPECT_FALSE(form.Button(1)->isVisible());
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), Qt::red)) << "the preview stays as it was";
    EXPECT_EQ(form.StatusLine()->text(), "");

    boxes.clear();
    // With no movies left the question is skipped: the only box is the notice that there is
    // nothing to delete.
    form.DeleteClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Nothing to delete");

    form.AddClick();
    // A tolerance of 0 asks for pure black: the red cover of the deleted movie must not remain
    // behind the new one, which has no picture.
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), Qt::black, 0));
    EXPECT_EQ(form.StatusLine()->text(), "") << "a new movie has no cover to fail on";
}

TEST_F(Authoring, InitPreparesTheDiscFolder)
{
    const std::string catalogue = CatalogueText({"One"});
    TForm1& form = Start(catalogue, true);
    GiveDiscPrograms();
    QDir(disc()).mkdir("Movies");  // an existing folder is no problem
    TestFolder elsewhere;
    // The current folder is moved away from the disc, so the files checked below show that Init
    // works on the disc's own folder and not on the current one.
    QDir::setCurrent(FolderPath(elsewhere));
    form.InitClick();
    for (const char* name : {"Images", "Movies", "Codecs"})
        EXPECT_TRUE(QFileInfo(disc() + "/" + name).isDir()) << name;
    EXPECT_EQ(ReadDiscFile(disc(), "autorun.inf"),
              "[AUTORUN]\r\nopen=launcher.exe\r\nicon=launcher.exe\r\n");
    // The three lines take 11, 19 and 19 bytes with their CR LF ends, 49 together.
    EXPECT_EQ(ReadDiscFile(disc(), "autorun.inf").size(), 49u);
    // Init doesn't save: the catalogue file stays byte for byte the same and nothing counts as
    // changed.
    EXPECT_EQ(ReadDiscFile(disc(), "pelmo.ini"), catalogue);
    EXPECT_FALSE(form.Modified);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Init done");
    EXPECT_EQ(boxes[0].caption, "Success");

    // Linux desktops' autorun file, runnable directly and as "sh autorun.sh".
    EXPECT_EQ(ReadDiscFile(disc(), "autorun.sh"), LinuxAutorunText);
    EXPECT_TRUE(QFileInfo(disc() + "/autorun.sh").isExecutable());

    // Again: autorun.inf is written anew, the author's own autorun.sh stays.
    WriteDiscFile(disc(), "autorun.inf", "old content that is longer than the new one........");
    WriteDiscFile(disc(), "autorun.sh", "#!/bin/sh\nexec ./launcher-linux --my-own\n");
    form.InitClick();
    // The old text had 51 bytes, so writing over it without cutting the file would leave 51 here
    // instead of 49.
    EXPECT_EQ(ReadDiscFile(disc(), "autorun.inf").size(), 49u);
    EXPECT_EQ(ReadDiscFile(disc(), "autorun.sh"), "#!/bin/sh\nexec ./launcher-linux --my-own\n");
    EXPECT_EQ(boxes.back().text, "Init done");
}

// Init writes the web page when the disc has none; Save makes it anew from what it saved.
TEST_F(Authoring, InitAndSaveWriteTheWebPage)
{
    TForm1& form = Start(CatalogueText({"One"}), true);
    GiveDiscPrograms();
    form.InitClick();
    const std::string page = ReadDiscFile(disc(), "Open me in a browser.html");
    EXPECT_NE(page.find("<span>One</span>"), std::string::npos);
    // The page needs its companion files in the Menu folder, so each has to exist and hold
    // something.
    for (const char* name : DiscPageFolderFiles)
        EXPECT_FALSE(ReadDiscFile(disc(), QStringLiteral("Menu/") + QLatin1String(name)).empty())
            << name;

    // The author's own page stays through Init.
    WriteDiscFile(disc(), "Open me in a browser.html", "my own page");
    // The title is changed in the model only. Init must not carry it into an existing page, while
    // Save must, with the angle brackets escaped so that a browser shows them as text.
    form.Entries[0]->Title = "Two <b>";
    form.InitClick();
    EXPECT_EQ(ReadDiscFile(disc(), "Open me in a browser.html"), "my own page");
    EXPECT_EQ(boxes.back().text, "Init done");

    answers = {MessageAnswer::Yes};
    form.SaveClick();
    EXPECT_NE(ReadDiscFile(disc(), "Open me in a browser.html").find("<span>Two &lt;b&gt;</span>"),
              std::string::npos);
}

TEST_F(Authoring, SaveSaysWhenThePageCannotBeWritten)
{
    TForm1& form = Start(CatalogueText({"One"}), true);
    QDir(disc()).mkdir("Open me in a browser.html");  // a folder in the way fails even for root
    answers = {MessageAnswer::Yes};
    form.SaveClick();
    EXPECT_FALSE(form.Modified) << "the catalogue is saved all the same";
    // The first box is the question whether to save, the second the error. The page comes after
    // the catalogue, so its failure doesn't undo the save.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Error");
    // Only the start is compared, because the reason after it is the system's own text.
    EXPECT_TRUE(boxes[1].text.startsWith("Can't write Open me in a browser.html: "))
        << boxes[1].text.toStdString();
}

// The file Init writes starts the program beside it from any current folder, whether the shell
// runs it or it is run directly.
TEST_F(Authoring, TheLinuxAutorunFileStartsTheProgramBesideIt)
{
    TForm1& form = Start(CatalogueText({"One"}), true);
    form.InitClick();
    // autorun.sh starts only a program this computer runs: a real one stands in.
    QFile::remove(disc() + "/launcher-linux");
    // QFile::copy never overwrites, so a program already there has to be removed first.
    ASSERT_TRUE(QFile::copy(QStringLiteral(AUTORUN_STAND_IN), disc() + "/launcher-linux"));
    QFile::setPermissions(disc() + "/launcher-linux", QFile::ReadOwner | QFile::ExeOwner);
    QTemporaryDir elsewhere;
    // The extra argument x has to reach the program, whichever way the script is started.
    for (const QStringList& command : {QStringList{"sh", disc() + "/autorun.sh", "x"},
                                       QStringList{disc() + "/autorun.sh", "x"}}) {
        // Without this the second run could pass on the record left by the first.
        QFile::remove(disc() + "/started-in");
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("AUTORUN_RECORD"), disc() + "/started-in");
        shell.setProcessEnvironment(environment);
        // Starting from an unrelated folder shows that the script finds the program by its own
        // place, not by the current folder.
        shell.setWorkingDirectory(elsewhere.path());
        shell.start(command[0], command.mid(1));
        ASSERT_TRUE(shell.waitForFinished(10000)) << command.join(' ').toStdString();
        EXPECT_EQ(shell.exitCode(), 0) << command.join(' ').toStdString();
        // The record holds the folder the program ran in and its arguments. The canonical path is
        // used because the temporary folder may be reached through a symbolic link.
        EXPECT_EQ(ReadDiscFile(disc(), "started-in"),
                  "disc program in " + QDir(disc()).canonicalPath().toStdString() + "| x\n")
            << command.join(' ').toStdString();
    }
}

TEST_F(Authoring, InitPutsTheDiscProgramsOnTheDisc)
{
    QTemporaryDir machine;  // where this machine keeps the disc programs
    WriteDiscFile(machine.path(), "share/launcher.exe", "MZ stand-in for the Windows program");
    WriteDiscFile(machine.path(), "beside/launcher-linux", "ELF stand-in for the Linux program");
    // Each program has two places to look in, tried in order. launcher.exe exists only in the
    // second, so Init has to go on after a miss; launcher-linux is found in the first.
    for (const char* name : {"launcher.exe", "launcher-linux"})
        discProgramPlaces[name] = {(machine.path() + "/beside/" + name).toStdString(),
                                   (machine.path() + "/share/" + name).toStdString()};
    TForm1& form = Start(CatalogueText({"One"}), true);
    form.InitClick();
    EXPECT_EQ(ReadDiscFile(disc(), "launcher.exe"), "MZ stand-in for the Windows program");
    EXPECT_EQ(ReadDiscFile(disc(), "launcher-linux"), "ELF stand-in for the Linux program");
    EXPECT_TRUE(QFileInfo(disc() + "/launcher-linux").isExecutable());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Init done");
    EXPECT_EQ(boxes[0].caption, "Success");

    // One the author put there, in any letter case, stays as it is and stays the only one.
    QFile::remove(disc() + "/launcher.exe");
    WriteDiscFile(disc(), "Launcher.EXE", "MZ the author's own");
    form.InitClick();
    EXPECT_EQ(ReadDiscFile(disc(), "Launcher.EXE"), "MZ the author's own");
    // Where file names differ by letter case, a careless copy would put a second program beside
    // the author's.
    EXPECT_FALSE(QFileInfo::exists(disc() + "/launcher.exe"));
    EXPECT_EQ(boxes.back().text, "Init done");
}

// Without the disc programs Init does the rest, and says which are missing and how to get them.
TEST_F(Authoring, InitWithoutDiscProgramsDoesTheRestAndSaysSo)
{
    // The recorder's default: this machine has no disc programs.
    TForm1& form = Start(CatalogueText({"One"}), true);
    form.InitClick();
    EXPECT_FALSE(QFileInfo::exists(disc() + "/launcher.exe"));
    EXPECT_FALSE(QFileInfo::exists(disc() + "/launcher-linux"));
    // The missing programs don't stop the other steps: the autorun files, the folders and the page
    // are all made.
    EXPECT_TRUE(QFileInfo::exists(disc() + "/autorun.sh"));
    EXPECT_EQ(ReadDiscFile(disc(), "autorun.inf").size(), 49u);
    EXPECT_TRUE(QFileInfo(disc() + "/Images").isDir());
    EXPECT_TRUE(QFileInfo::exists(disc() + "/Open me in a browser.html"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text,
              "Init made the folders and the autorun files, but this computer has no launcher.exe "
              "and launcher-linux to put on the disc: they start the launcher for the disc's "
              "viewers. Install the package disc-launcher, which has them, or build them from the "
              "sources with \"make windows\" and \"make linux-disc\"; then press Init again.");

    // One of the two.
    WriteDiscFile(Machine.path(), "launcher.exe", "MZ");
    // With one program found, the message has to name only the other, in the singular and with
    // only its own build command.
    discProgramPlaces["launcher.exe"] = {(Machine.path() + "/launcher.exe").toStdString()};
    form.InitClick();
    EXPECT_EQ(ReadDiscFile(disc(), "launcher.exe"), "MZ");
    EXPECT_EQ(boxes.back().text,
              "Init made the folders and the autorun files, but this computer has no "
              "launcher-linux to put on the disc: it starts the launcher for the disc's viewers. "
              "Install the package disc-launcher, which has it, or build it from the sources with "
              "\"make linux-disc\"; then press Init again.");

    // Now both have a place, and pressing Init again, as the message advises, ends in success.
    GiveDiscPrograms();
    form.InitClick();
    EXPECT_EQ(boxes.back().text, "Init done");
    EXPECT_EQ(boxes.back().caption, "Success");
}

// Folders that are there in another letter case are the disc's folders: no second set is made.
TEST_F(Authoring, InitTakesFoldersInAnyLetterCaseAsThere)
{
    TForm1& form = Start(CatalogueText({"One"}), true);
    GiveDiscPrograms();
    for (const char* name : {"images", "MOVIES", "coDecs"})
        ASSERT_TRUE(QDir(disc()).mkdir(name));
    form.InitClick();
    // The whole list is compared, so an extra Images, Movies or Codecs would show. Sorting by name
    // puts capitals before small letters: MOVIES, Menu, coDecs, images.
    EXPECT_EQ(QDir(disc()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"MOVIES", "Menu", "coDecs", "images"}));
    EXPECT_EQ(boxes.back().text, "Init done");
}

TEST_F(Authoring, InitSaysWhenTheAutorunFileCannotBeWritten)
{
    TForm1& form = Start(CatalogueText({"One"}), true);
    QDir(disc()).mkdir("autorun.inf");  // a folder in the way fails even for root
    form.InitClick();
    // This computer has no disc programs either, yet there is a single box: the failed write is
    // reported rather than the missing programs.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_TRUE(boxes[0].text.startsWith("Can't write autorun.inf: "))
        << boxes[0].text.toStdString();
}

TEST_F(Authoring, SaveAsksFirstAndWritesTheCatalogue)
{
    const std::string catalogue = CatalogueText({"One", "Two", "Three"}, {"Codec"});
    TForm1& form = Start(catalogue, true);
    // Leaves two of the three movies, so there is a change to save and a lower count to find in
    // the file.
    form.DeleteClick();
    // Drops the box from the deletion, so that the save question is counted alone.
    boxes.clear();

    answers = {MessageAnswer::No};
    form.SaveClick();
    // After No the file is still the text the test started with, and the change stays pending.
    EXPECT_EQ(ReadDiscFile(disc(), "pelmo.ini"), catalogue);
    EXPECT_TRUE(form.Modified);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save to 'pelmo.ini' ?");
    EXPECT_EQ(boxes[0].caption, "Question");

    answers = {MessageAnswer::Yes};
    form.SaveClick();
    EXPECT_FALSE(form.Modified);
    const std::string saved = ReadDiscFile(disc(), "pelmo.ini");
    // The count alone decides how many movies are loaded, so the third section may remain in the
    // file.
    EXPECT_NE(saved.find("Entries=2\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Section3]"), std::string::npos) << "sections above the count stay";
    EXPECT_NE(saved.find("Codec0=Codec\r\n"), std::string::npos);
}

TEST_F(Authoring, FailedSaveSaysWhyAndKeepsTheChangesUnsaved)
{
    TForm1& form = Start(CatalogueText({"One"}), true);
    form.AddClick();
    // Saving goes to the current folder; one that has vanished cannot take the file.
    TestFolder gone;
    const QString gonePath = FolderPath(gone);
    // The folder has to be entered before it is removed: afterwards there would be nothing to
    // enter.
    QDir::setCurrent(gonePath);
    QDir(gonePath).removeRecursively();
    form.SaveClick();
    // Returns to a folder that exists before the checks and the clean-up go on.
    QDir::setCurrent(disc());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].caption, "Error");
    EXPECT_FALSE(boxes[1].text.isEmpty());
    // The flag has to survive a failed save, or closing the window would lose the added movie
    // without a question.
    EXPECT_TRUE(form.Modified);
}

TEST_F(Authoring, SettingsRefreshesTheCodecsAndCancelKeepsThem)
{
    TForm1& form = Start(CatalogueText({"One"}, {"A", "B"}), true);
    ShowWindow();
    // Queued first, because GenericClick returns only when the dialog is closed; the timer fires
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        Form3->CodecNameEdit(1)->clear();
        Form3->CodecExeEdit(1)->clear();
        Form3->reject();
    });
    form.GenericClick();
    EXPECT_EQ(form.Codecs.size(), 2u) << "cancel keeps the list";
    // The codec buttons follow the ten movie buttons, so Button(12) belongs to Codecs[1].
    EXPECT_EQ(form.Button(12)->text(), "B");
}

// Closing asks "Close without save ?" only when the catalogue differs from the one loaded or last
// saved: opening a dialog and leaving it without a change, or undoing a change, leaves nothing to
// lose.
struct ChangeCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores only.
    const char* name;
    std::function<void(TForm1&)> act;
    // Serves for two checks: whether closing asks, and whether Modified is set.
    bool asks;
};

class CloseQuestion : public Authoring, public testing::WithParamInterface<ChangeCase> {};

// The function passed in has to close the dialog itself, otherwise GenericClick never returns and
// the test hangs.
void InSettings(TForm1& form, const std::function<void()>& inside)
{
    QTimer::singleShot(0, inside);
    form.GenericClick();
}

// In author mode RunItem opens the editor, here for the first movie. As with the settings, the
// function passed in has to close it.
void InEditor(TForm1& form, const std::function<void()>& inside)
{
    QTimer::singleShot(0, inside);
    form.RunItem(0);
}

TEST_P(CloseQuestion, AsksOnlyWhenThereIsSomethingToLose)
{
    TForm1& form = Start(CatalogueText({"One", "Two"}, {"A"}), true);
    ShowWindow();
    GetParam().act(form);
    // The act may have raised boxes of its own, such as the questions of Delete and Save; only the
    // closing question counts from here on.
    boxes.clear();
    answers = {MessageAnswer::No};
    // With No as the reply a question keeps the window open. So a case that asks gives false, and
    // one that doesn't gives true without any box.
    EXPECT_EQ(form.FormCloseQuery(), !GetParam().asks);
    EXPECT_EQ(form.Modified, GetParam().asks);
    if (GetParam().asks) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Close without save ?");
    } else {
        EXPECT_TRUE(boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Authoring, CloseQuestion,
    testing::Values(
        ChangeCase{"Nothing", [](TForm1&) {}, false},
        ChangeCase{"SettingsCancelled",
                   [](TForm1& form) {
                       // In this dialog Button1 cancels and Button2 accepts, the reverse of the
                       // editor's buttons in the cases below.
                       InSettings(form, [] {
                           Form3->CodecNameEdit(0)->setText("Changed");
                           Form3->Button1Click();
                       });
                   },
                   false},
        ChangeCase{"SettingsOkUnchanged",
                   [](TForm1& form) { InSettings(form, [] { Form3->Button2Click(); }); }, false},
        ChangeCase{"SettingsOkChanged",
                   [](TForm1& form) {
                       InSettings(form, [] {
                           Form3->CodecNameEdit(0)->setText("Changed");
                           Form3->Button2Click();
                       });
                   },
                   true},
        ChangeCase{"EditorCancelled",
                   [](TForm1& form) { InEditor(form, [] { Form2->Button2Click(); }); }, false},
        ChangeCase{"EditorOkUnchanged",
                   [](TForm1& form) { InEditor(form, [] { Form2->Button1Click(); }); }, false},
        ChangeCase{"EditorOkChanged",
                   [](TForm1& form) {
                       // In the editor Button1 accepts and Button2 cancels. Swapping them would
                       // turn this case into a cancelled edit that asks nothing.
                       InEditor(form, [] {
                           Form2->findChild<QLineEdit*>("Edit1")->setText("Other");
                           Form2->Button1Click();
                       });
                   },
                   true},
        ChangeCase{"AddedThenDeleted",
                   [](TForm1& form) {
                       // The two clicks bring back the list that was loaded, so a flag that is
                       // merely set by each click would fail this case.
                       form.AddClick();
                       form.DeleteClick();
                   },
                   false},
        ChangeCase{"Added", [](TForm1& form) { form.AddClick(); }, true},
        ChangeCase{"SavedAfterAChange",
                   [](TForm1& form) {
                       // The save makes the longer list the new state to compare with, although it
                       // differs from the one loaded at the start.
                       form.AddClick();
                       form.SaveClick();
                   },
                   false}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(Authoring, AboutLinkChangesColourUnderThePointerAndOpensTheBox)
{
    TForm1& form = Start(CatalogueText({"One"}));
    ShowWindow();
    QLabel* about = form.AboutLink();
    EXPECT_EQ(about->cursor().shape(), Qt::PointingHandCursor);
    // The handlers are called directly, so the colours don't depend on where the real pointer is.
    form.Label2MouseEnter();
    EXPECT_EQ(about->palette().color(QPalette::WindowText), QColor(166, 202, 240));
    form.Label2MouseLeave();
    EXPECT_EQ(about->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    bool shownModally = false;
    QTimer::singleShot(0, [&] {
        // Noted while the box is open, because the click below returns only after it has been
        // closed.
        shownModally = Form4->isVisible() && QApplication::activeModalWidget() == Form4;
        Form4->close();
    });
    QTest::mouseClick(about, Qt::LeftButton);
    EXPECT_TRUE(shownModally);
    // Closing hides the box without destroying it: the pointer has to be valid still for this
    // check.
    EXPECT_FALSE(Form4->isVisible());
}

// The global names stand for the main window's own dialogs only, and never for one that is gone:
// a second window's dialogs go with it, and the main window's with the main window.
TEST_F(Authoring, DialogsBelongToTheWindowThatMadeThem)
{
    TForm1& form = Start(CatalogueText({"One"}), true);
    // Has to be called before the click that opens a dialog, as that click blocks until the dialog
    // closes. It closes whichever dialog is modal when the timer fires.
    const auto closeTheBox = [] {
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
    };
    {
        TForm1 second;
        closeTheBox();
        second.Label2Click();
        closeTheBox();
        second.GenericClick();
        // Both of the second window's dialogs have been shown by now, so a global set by just any
        // window would no longer be null.
        EXPECT_TRUE(Form4.isNull()) << "the main window has shown no about box";
        EXPECT_TRUE(Form3.isNull()) << "the main window has shown no settings";
        second.Modified = false;
    }
    closeTheBox();
    form.Label2Click();
    ASSERT_FALSE(Form4.isNull());
    EXPECT_EQ(Form4->parentWidget(), &form);
    // Follows the box itself. Form4 could turn null just by being cleared, which would not prove
    // that the box was destroyed.
    const QPointer<TForm4> about = Form4;

    // Destroys the main window, so the reference form must not be used after this line.
    forms.reset();
    EXPECT_TRUE(about.isNull()) << "the dialogs go with their window";
    EXPECT_TRUE(Form4.isNull());
    EXPECT_EQ(Form1, nullptr);
}

}  // namespace
