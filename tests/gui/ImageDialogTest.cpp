// Edit mode's disc image: made in its own thread with its progress shown, cancelled with nothing
// left behind, and handed to the desktop's disc burner.

#include "app/ImageDialog.h"
#include "check/DiscCheck.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <future>

namespace {

// Gives each test a disc with one title, its cover and a film of 2 MiB (2 << 20 bytes), and a
// second folder for the images. Keeping the two apart means a finished image never becomes part of
// the disc it is made from, and the output folder can be compared name by name.
class ImageDialogTest : public LauncherTest {
protected:
    void SetUp() override
    {
        LauncherTest::SetUp();
        WriteDiscFile(disc(), "pelmo.ini", CatalogueText({"One"}));
        WriteTwoColourCover(disc() + "/Images/cover1.jpg", 40, 60, Qt::red, Qt::blue);
        WriteDiscFile(disc(), "Movies/film1.avi", std::string(2 << 20, 'f'));
    }
    QString Out() const { return FolderPath(out); }
    // Runs the disc check anew at each call, so the list follows the files present at that moment.
    std::vector<std::string> Needed() const { return CheckDisc(disc().toStdString()).needed; }

    TestFolder out;
};

// The path is joined from the two fields as they stand, and nothing is written here. In the table,
// characters unfit for a file name each become an underscore, so "a:b*c?" gives "a_b_c_", while a
// label of only dots or blanks falls back to DISC.
TEST_F(ImageDialogTest, NamesTheImageByTheLabelInTheHomeFolder)
{
    ImageDialog dialog(disc().toStdString(), Needed(), nullptr);
    EXPECT_EQ(dialog.FolderEdit()->text(), QDir::homePath());
    EXPECT_EQ(dialog.LabelEdit()->text(), QFileInfo(disc()).fileName());
    dialog.LabelEdit()->setText("Summer 2024");
    EXPECT_EQ(dialog.ImagePath(), QDir::homePath() + "/Summer 2024.iso");
    // clang-format off: label as typed, file name
    const std::pair<const char*, const char*> names[] = {
        {"Summer/Winter", "Summer_Winter"},
        {"..", "DISC"},
        {"  ", "DISC"},
        {"a:b*c?", "a_b_c_"},
    };
    // clang-format on
    for (const auto& [label, name] : names)
        EXPECT_EQ(ImageFileName(label), name) << label;
}

TEST_F(ImageDialogTest, MakesTheImageShowingItsProgressAndOffersTheBurner)
{
    ImageDialog dialog(disc().toStdString(), Needed(), nullptr);
    dialog.FolderEdit()->setText(Out());
    dialog.LabelEdit()->setText("Holiday");
    // The spy is connected before the click so that it is listening when the run ends.
    QSignalSpy finished(&dialog, &ImageDialog::Finished);
    dialog.MakeButton()->click();
    EXPECT_TRUE(dialog.Running());
    EXPECT_FALSE(dialog.MakeButton()->isEnabled());
    EXPECT_TRUE(dialog.CancelButton()->isEnabled());
    // The wait turns the event loop until Finished arrives, and gives up after 60 seconds. The
    // checks below need the finished image, so the test stops here on failure.
    ASSERT_TRUE(finished.wait(60'000));

    const QString image = Out() + "/Holiday.iso";
    ASSERT_TRUE(QFileInfo::exists(image));
    // Compared with the bar's own maximum, so the check holds for whatever scale the bar uses.
    EXPECT_EQ(dialog.ProgressBar()->value(), dialog.ProgressBar()->maximum());
    const QString report = dialog.Report()->text();
    EXPECT_TRUE(report.startsWith("Made " + image + ": ")) << report.toStdString();
    EXPECT_TRUE(report.contains("fits on CD, DVD, DVD DL, BD")) << report.toStdString();
    EXPECT_TRUE(report.contains("Labels: Linux shows HOLIDAY, Windows shows Holiday."));
    EXPECT_TRUE(
        report.contains("Read back as Windows (Joliet) and Linux (Rock Ridge) read it: "
                        "every file is there."));
    // What the image holds, as Linux reads it.
    std::vector<std::string> files;
    for (const ImageEntry& entry : ReadImage(image.toStdString(), ImageView::RockRidge).entries)
        if (entry.kind == ImageEntry::Kind::File)
            files.push_back(entry.path);
    // The whole list is compared, so a missing file, an extra one or another order fails.
    EXPECT_EQ(files,
              (std::vector<std::string>{"Images/cover1.jpg", "Movies/film1.avi", "pelmo.ini"}));

    ASSERT_TRUE(dialog.BurnButton()->isEnabled());
    dialog.BurnButton()->click();
    dialog.ShowFolderButton()->click();
    // Both clicks are recorded in order: the burner gets the image as a plain path, the folder is
    // opened as a file URL. The size is asserted first because the next lines index into the list.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].file, image.toStdString());
    EXPECT_EQ(started[1].file, QUrl::fromLocalFile(Out()).toString().toStdString());

    // No burner on the desktop: said so.
    shellResult = ShellOpenResult::NotStarted("No program on this computer opens this file");
    dialog.BurnButton()->click();
    // A count of one also shows that the two successful clicks above raised no message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Cannot open the disc burner: No program on this computer opens this file");
}

// Cancel, by its button or by Escape, while the image is written: the run stops, the dialog
// stays, and the image's folder holds what it held before.
TEST_F(ImageDialogTest, CancelLeavesNothingBehind)
{
    // Both rounds use the same output folder, so leftovers of the first would also show in the
    // second.
    for (const bool escape : {false, true}) {
        WriteDiscFile(Out(), "old.iso", "");
        ImageDialog dialog(disc().toStdString(), Needed(), nullptr);
        dialog.FolderEdit()->setText(Out());
        std::promise<void> cancelled;
        // A shared future can be copied along with the lambda that captures it; a plain future can
        // only be moved.
        std::shared_future<void> gate = cancelled.get_future().share();
        // Holds the run at this hook until the promise is set, so it cannot finish before the
        // cancel is given. The hook has to run outside the window's thread, or the click on Make
        // would never return.
        dialog.FolderRead = [gate] { gate.wait(); };
        QSignalSpy finished(&dialog, &ImageDialog::Finished);
        dialog.show();
        dialog.MakeButton()->click();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.CancelButton()->click();
        // Released only after the cancel request; without this the run would stay blocked and the
        // wait below would time out.
        cancelled.set_value();
        ASSERT_TRUE(finished.wait(60'000));
        // Escape closes an ordinary QDialog, so this check matters most in the second round.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.Result().cancelled);
        EXPECT_EQ(dialog.Report()->text(), "Cancelled: nothing written.");
        EXPECT_FALSE(dialog.BurnButton()->isEnabled());
        EXPECT_TRUE(dialog.MakeButton()->isEnabled());
        // The full listing is compared, so a half-written image under any name would be noticed.
        EXPECT_EQ(FolderNames(out.Path()), std::vector<std::string>{"old.iso"});
    }
}

// An image already there is replaced only when the author says so.
TEST_F(ImageDialogTest, AsksBeforeReplacingAnImage)
{
    WriteDiscFile(Out(), "Holiday.iso", "old");
    ImageDialog dialog(disc().toStdString(), Needed(), nullptr);
    dialog.FolderEdit()->setText(Out());
    dialog.LabelEdit()->setText("Holiday");
    // The answer is set before the click because the question comes up during it. With No, the run
    // does not start and the file keeps its three bytes, "old".
    answers = {MessageAnswer::No};
    dialog.MakeButton()->click();
    EXPECT_FALSE(dialog.Running());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Question");
    EXPECT_EQ(ReadDiscFile(Out(), "Holiday.iso"), "old");
}

// A disc with errors asks first; No makes no image.
TEST_F(ImageDialogTest, TheWindowAsksFirstWhenTheDiscHasErrors)
{
    // The empty catalogue keeps the pelmo.ini from SetUp, so the form opens the fixture's disc in
    // edit mode.
    TForm1& form = Start(std::string(), true);
    ShowWindow();
    answers = {MessageAnswer::No};
    form.MakeImageClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Question");
    EXPECT_TRUE(boxes[0].text.startsWith("The disc has errors"));
    // These counts come from the files SetUp writes and from CatalogueText's defaults; a change to
    // either can change them.
    EXPECT_EQ(form.CheckLine()->toolTip(), "Problems: 1 error, 5 warnings");
}

}  // namespace
