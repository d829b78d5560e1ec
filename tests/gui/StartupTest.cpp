#include "tests/gui/GuiTestSupport.h"
#include "tests/support/QtPaths.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ModeCase {
    std::vector<const char*> arguments;
    bool editMode;
};

class EditModeArguments : public ::testing::TestWithParam<ModeCase> {};

TEST_P(EditModeArguments, OnlyTheSingleExactWordSelectsEditMode)
{
    const ModeCase& c = GetParam();
    std::vector<const char*> argv{"launcher"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());

    TestFolder folder;  // an empty disc: no catalogue to load
    const QString previous = QDir::currentPath();
    QDir::setCurrent(FolderPath(folder));
    TForm1 window;
    QDir::setCurrent(previous);
    EXPECT_FALSE(window.EditMode) << "the mode is set after loading, not before";
    CheckEditMode(window, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(window.EditMode, c.editMode);
}

INSTANTIATE_TEST_SUITE_P(Arguments, EditModeArguments,
                         ::testing::Values(ModeCase{{}, false}, ModeCase{{"edit"}, true},
                                           ModeCase{{"Edit"}, false}, ModeCase{{"EDIT"}, false},
                                           ModeCase{{"edit "}, false}, ModeCase{{" edit"}, false},
                                           ModeCase{{"edit now"}, false},
                                           ModeCase{{"edit", "now"}, false},
                                           ModeCase{{"-edit"}, false}, ModeCase{{""}, false}));

using Startup = LauncherTest;

TEST_F(Startup, MissingCatalogueGivesDefaultsWithoutMessage)
{
    TForm1& form = Start({});
    EXPECT_TRUE(form.Entries.empty());
    EXPECT_TRUE(form.Codecs.empty());
    EXPECT_EQ(form.Command, "0");
    EXPECT_EQ(form.Params, "0");
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(form.Modified);
    EXPECT_EQ(form.Selected, -1);
}

// Without a catalogue the window says so in its status line, and to the author how a disc
// starts; the line goes with the first movie, and with a catalogue saved.
TEST_F(Startup, MissingCatalogueIsSaidInTheWindowNotInABox)
{
    TForm1& play = Start({});
    ShowWindow();
    EXPECT_EQ(play.StatusLine()->text(), "No pelmo.ini here: no movie menu");
    EXPECT_GT(play.StatusLine()->width(), 0);
    forms.reset();

    TForm1& form = Start({}, true);
    ShowWindow();
    EXPECT_EQ(form.StatusLine()->text(),
              "No pelmo.ini here: Init prepares a disc, Add Movie adds a movie");
    EXPECT_LE(form.StatusLine()->geometry().right(), form.AboutLink()->geometry().left())
        << "the line ends before the About link";
    EXPECT_TRUE(boxes.empty());
    form.AddClick();
    EXPECT_EQ(form.StatusLine()->text(), "");

    // Saved without a movie: the folder has its catalogue now.
    TForm1& again = Start({}, true);
    ShowWindow();
    answers.push_back(MessageAnswer::Yes);
    again.SaveClick();
    EXPECT_EQ(again.StatusLine()->text(), "");

    // A catalogue without movies is the author's own choice: nothing to say.
    TForm1& empty = Start(ReadDiscFile(disc(), "pelmo.ini"), true);
    ShowWindow();
    EXPECT_EQ(empty.StatusLine()->text(), "");
}

TEST_F(Startup, EntriesOutOfRangeIsReportedOnceWhileLoading)
{
    std::string catalogue =
        CatalogueText({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
    TForm1& form = Start(catalogue);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Global -> Entries must be in range 0..10");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].owner, &form);
    EXPECT_EQ(form.Entries.size(), 10u);
}

// A box raised while the program starts, before its window is on the screen, stands at the
// centre of the screen.
TEST_F(Startup, BoxBeforeTheWindowIsShownStandsAtTheScreenCentre)
{
    TForm1& form = Start(CatalogueText({"One"}));
    ASSERT_FALSE(form.isVisible());
    SetMessageBoxResponder({});
    QRect shownAt;
    QRect screenArea;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        shownAt = box->frameGeometry();
        screenArea = box->screen()->availableGeometry();
        box->close();
    });
    ShowMessageBox(&form, "Global -> Entries must be in range 0..10", "Error");
    ASSERT_FALSE(shownAt.isNull());
    const QPoint offCentre = shownAt.center() - screenArea.center();
    EXPECT_LE(offCentre.manhattanLength(), 20) << offCentre.x() << "," << offCentre.y();
}

TEST_F(Startup, PlayModeHidesTheAuthoringButtonsOnFirstActivation)
{
    TForm1& form = Start(CatalogueText({"One"}));
    ShowWindow();
    for (QPushButton* button : {form.AddButton(), form.DeleteButton(), form.GenericButton(),
                                form.SaveButton(), form.InitButton()})
        EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();
    EXPECT_TRUE(form.ExitButton()->isVisible());
    EXPECT_EQ(form.windowTitle(), "Tamble's DVD Video Launcher");
}

TEST_F(Startup, EditModeMarksTheCaptionOnceForTheWholeRun)
{
    TForm1& form = Start(CatalogueText({"One"}), true);
    ShowWindow();
    // Later activations (back from a dialog or another program) change nothing.
    form.hide();
    form.show();
    form.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), "Tamble's DVD Video Launcher - Edit Mode");
    EXPECT_TRUE(form.AddButton()->isVisible());
    EXPECT_TRUE(form.SaveButton()->isVisible());
}

TEST_F(Startup, WindowIsFramelessBlackAndOfItsDesignedSize)
{
    TForm1& form = Start({});
    ShowWindow();
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.size(), QSize(627, 718));
    const QImage shot = form.grab().toImage();
    // The right-hand column that the background picture leaves free shows the window's black.
    EXPECT_TRUE(ColourNear(shot.pixelColor(626, 300), Qt::black, 0));
    EXPECT_TRUE(ColourNear(shot.pixelColor(626, 717), Qt::black, 0));
}

TEST_F(Startup, ClosingUnchangedAsksNothing)
{
    TForm1& form = Start(CatalogueText({"One"}));
    ShowWindow();
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Startup, ClosingWithChangesAsksAndNoKeepsTheWindow)
{
    const std::string catalogue = CatalogueText({"One"});
    TForm1& form = Start(catalogue, true);
    ShowWindow();
    form.AddClick();
    answers = {MessageAnswer::No};
    EXPECT_FALSE(form.close());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Close without save ?");
    EXPECT_EQ(boxes[0].caption, "Question");
    EXPECT_EQ(boxes[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Entries.size(), 2u);

    answers = {MessageAnswer::Yes};
    EXPECT_TRUE(form.close());
    EXPECT_EQ(ReadDiscFile(disc(), "pelmo.ini"), catalogue);
}

TEST_F(Startup, TheExitButtonTakesTheSamePathAsEveryClose)
{
    TForm1& form = Start(CatalogueText({"One"}), true);
    ShowWindow();
    form.AddClick();
    answers = {MessageAnswer::No};
    QTest::mouseClick(form.ExitButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(form.isVisible());
}

}  // namespace

namespace {

// The keyboard order follows the screen: the movies and their description, then the buttons
// below the movies row by row, Exit, and the codec installers under it.
TEST_F(Startup, TabFollowsTheScreenSkippingHiddenButtons)
{
    TForm1& form = Start(CatalogueText({"One", "Two", "Three"}, {"DivX", "Xvid"}), true);
    ShowWindow();
    form.Button(1)->setFocus();
    QStringList order;
    for (int step = 0; step < 15; ++step) {
        order << form.focusWidget()->objectName();
        QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
    }
    // Edit mode's disc check and image come last: they stand at the bottom, below the codecs.
    EXPECT_EQ(order.join(' ').toStdString(),
              "Button1 Button2 Button3 Memo1 Add Delete Init Generic Save Exit Button11 Button12 "
              "Problems MakeImage Button1");
}

}  // namespace

// The desktop menu's entries: "launcher [edit] --open [FOLDER]" works in the folder given, or in
// the one the user picks, as if started there; with none to work in nothing is shown.
TEST_F(Startup, EditOpenWorksInTheFolderGivenOrPicked)
{
    TestFolder other;
    WriteDiscFile(FolderPath(other), QStringLiteral("pelmo.ini"), CatalogueText({"Elsewhere"}));
    const std::string otherPath = other.Path();

    const char* given[] = {"launcher", "edit", "--open", otherPath.c_str()};
    forms = StartLauncher(4, given);
    ASSERT_TRUE(forms);
    EXPECT_TRUE(forms->form1->EditMode);
    ASSERT_EQ(forms->form1->Entries.size(), 1u);
    EXPECT_EQ(forms->form1->Entries[0]->Title, "Elsewhere");
    EXPECT_EQ(QDir::currentPath(), QDir(FolderPath(other)).canonicalPath());
    EXPECT_TRUE(fileDialogs.empty());
    TearDown();
    SetUp();

    // Picked: the dialog asks for a folder, starting in the home folder.
    nextFile = FolderPath(other);
    const char* picked[] = {"launcher", "edit", "--open"};
    forms = StartLauncher(3, picked);
    ASSERT_TRUE(forms);
    EXPECT_TRUE(forms->form1->EditMode);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0].choosesFolder);
    EXPECT_EQ(fileDialogs[0].folder, QDir::homePath());
    EXPECT_EQ(forms->form1->Entries.size(), 1u);
    TearDown();
    SetUp();

    // The same in play mode.
    const char* play[] = {"launcher", "--open", otherPath.c_str()};
    forms = StartLauncher(3, play);
    ASSERT_TRUE(forms);
    EXPECT_FALSE(forms->form1->EditMode);
    EXPECT_EQ(forms->form1->Entries.size(), 1u);
    TearDown();
    SetUp();

    // A name that is not UTF-8 is entered as its bytes.
    const std::string latin1 = otherPath + "/caf\xe9";
    ASSERT_EQ(mkdir(latin1.c_str(), 0755), 0);
    const char* bytes[] = {"launcher", "edit", "--open", latin1.c_str()};
    forms = StartLauncher(4, bytes);
    ASSERT_TRUE(forms);
    char current[4096];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    EXPECT_EQ(std::string(current), latin1);
    TearDown();
    SetUp();

    // Cancelled: no window; a folder that cannot be entered: a box says why, no window.
    nextFile.reset();
    forms = StartLauncher(3, picked);
    EXPECT_FALSE(forms);
    EXPECT_TRUE(boxes.empty());
    const std::string missing = otherPath + "/no-such-folder";
    const char* gone[] = {"launcher", "edit", "--open", missing.c_str()};
    forms = StartLauncher(4, gone);
    EXPECT_FALSE(forms);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_TRUE(
        boxes[0].text.startsWith("Can't open the folder " + QString::fromStdString(missing)))
        << boxes[0].text.toStdString();
}
