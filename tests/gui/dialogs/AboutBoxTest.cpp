// The about box and its link to the program's documentation.

#include "dialogs/AboutBox.h"
#include "tests/gui/dialogs/DialogTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QUrl>

namespace {

// LinkShows compares for equality, so a blended edge pixel of the lettering does not count: at
// least one pixel must be drawn in exactly this colour.
const QColor Blue(0, 0, 255);
const QColor SkyBlue(166, 202, 240);

// Each test gets its own form, as googletest builds a new fixture per TEST_F. The showings within
// one test share that form, which is how the tests see whether closing it changes the next
// showing.
class AboutBox : public DialogSeams {
protected:
    QLabel* Label(const char* name) { return form.findChild<QLabel*>(name); }
    QLabel* Link() { return Label("Label2"); }

    // Whether some pixel of the link's lettering shows the colour: the text, not a palette entry.
    bool LinkShows(const QColor& colour)
    {
        // grab() paints the label anew in its present state, so a hover colour counts only if the
        // label really draws its text with it.
        const QImage image = Link()->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

    // Built together with the fixture, so before SetUp has set the seams' answers and the current
    // folder; the tests show it only later, through ClosedWhileActing.
    TForm4 form{nullptr};
};

TEST_F(AboutBox, ShowsTheSameTextsWhereDesignedEveryTime)
{
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        // Nothing in here closes the box, so ClosedWhileActing has to reject it and returns false.
        // The second round then shows the same form again.
        EXPECT_FALSE(ClosedWhileActing(form, [&] {
            EXPECT_EQ(form.windowTitle(), "About");
            EXPECT_EQ(form.pos(), QPoint(440, 416));
            // Position and height of a label are exact, its width is a minimum: Label2 must start
            // at (116, 106) and be 13 high, but may be wider than 61.
            ExpectDesign(form, {
                                   {"Label1", {64, 8, 190, 20}, "Tamble's DOZ Uzuruder"},
                                   {"Label3", {32, 36, 44, 13}, "Version : "},
                                   {"Label5", {100, 36, 39, 13}, "1.0 beta"},
                                   {"Label4", {32, 56, 37, 13}, "Author :"},
                                   {"Label6", {100, 56, 73, 13}, "the launcher team"},
                                   {"Label7", {32, 76, 50, 13}, "Rights :"},
                                   {"Label8", {100, 76, 115, 13}, "free for home-made discs"},
                                   {"Label2", {116, 106, 61, 13}, "Homepage"},
                               });
        }));
    }
    const QFont title = Label("Label1")->font();
    EXPECT_EQ(title.pixelSize(), 16);
    EXPECT_TRUE(title.bold() && title.underline());
    EXPECT_EQ(Label("Label3")->font().pixelSize(), 11);
    EXPECT_FALSE(Label("Label3")->font().bold());
    const QFont link = Link()->font();
    EXPECT_EQ(link.pixelSize(), 11);
    EXPECT_TRUE(link.bold() && link.underline());
    EXPECT_TRUE(Link()->alignment() & Qt::AlignHCenter);

    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST_F(AboutBox, LinkTurnsSkyBlueUnderThePointerAndBlueAgainOffIt)
{
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        EXPECT_EQ(Link()->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(LinkShows(Blue));
        QTest::mouseMove(Link(), Link()->rect().center());
        EXPECT_TRUE(LinkShows(SkyBlue));
        EXPECT_FALSE(LinkShows(Blue));
        // No designed label starts left of x 32 or above y 8, so (5, 5) is bare form and the
        // pointer has left the link.
        QTest::mouseMove(&form, QPoint(5, 5));
        EXPECT_TRUE(LinkShows(Blue));
        EXPECT_FALSE(LinkShows(SkyBlue));
    }));
}

// In a build from the sources the link opens the sources' README; installed, the program opens
// the README installed with it (share/doc/PACKAGE beside its bin folder). One test, as the
// installed one is made beside this program, where the other would find it.
TEST_F(AboutBox, ClickOpensTheDocumentationAndAFailureSaysNothing)
{
    const QString share = QCoreApplication::applicationDirPath() + QStringLiteral("/../share");
    const QString docs = share + QStringLiteral("/doc/" LAUNCHER_PACKAGE_NAME);
    // Has to happen before the first click: with a README left here the program would count as
    // installed, and the first half of the test would see the wrong file opened.
    QDir(share).removeRecursively();  // what a run stopped midway left

    // started are answered "not started".
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        // SetUp makes the seam answer NotStarted, so this click is the failing case too: the form
        // must stay open and, as checked below, no message box may appear.
        QTest::mouseClick(Link(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
    }));
    ASSERT_EQ(started.size(), 1u);
    const QString readme = QFileInfo(QStringLiteral(LAUNCHER_SOURCE_README)).canonicalFilePath();
    // The target is handed over as an encoded file URL, not as a plain path: a blank in a folder
    // name would read %20 on both sides.
    EXPECT_EQ(started[0].file, QUrl::fromLocalFile(readme).toEncoded().toStdString());
    EXPECT_TRUE(started[0].arguments.empty());
    EXPECT_TRUE(boxes.empty());

    // QFile::open makes no folders, so the whole path has to exist first.
    ASSERT_TRUE(QDir().mkpath(docs));
    QFile installed(docs + QStringLiteral("/README.md"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.close();
    // Must be read while the file exists: canonicalFilePath() gives an empty string for a missing
    // file, and the folder is removed before the comparison.
    const QString installedPath = QFileInfo(installed.fileName()).canonicalFilePath();
    EXPECT_FALSE(ClosedWhileActing(form, [&] { QTest::mouseClick(Link(), Qt::LeftButton); }));
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the folder to later runs.
    QDir(share).removeRecursively();
    // The record still holds the first click, so the installed README is entry 1 of 2.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].file, QUrl::fromLocalFile(installedPath).toEncoded().toStdString());
}

TEST_F(AboutBox, ClickOnTheOtherLabelsOpensNothing)
{
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        QTest::mouseClick(Label("Label1"), Qt::LeftButton);
        QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(5, 5));
        // Pressed on the link, released off it: no click.
        QTest::mousePress(Link(), Qt::LeftButton);
        QTest::mouseRelease(Link(), Qt::LeftButton, {}, QPoint(-20, -20));
    }));
    EXPECT_TRUE(started.empty());
}

TEST_F(AboutBox, EscapeClosesItAndEnterDoesNot)
{
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        // Qt has separate key codes for the main Return key and the keypad's Enter, so both are
        // pressed before Escape shows that the form was still listening to keys.
        QTest::keyClick(&form, Qt::Key_Return);
        QTest::keyClick(&form, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(form.isVisible());
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }));
    // And again on the next showing.
    EXPECT_TRUE(ClosedWhileActing(form, [&] { QTest::keyClick(&form, Qt::Key_Escape); }));
}

}  // namespace
