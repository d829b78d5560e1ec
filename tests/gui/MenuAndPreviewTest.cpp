#include "platform/DrawnCover.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/QtPaths.h"

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Menu = LauncherTest;

TEST_F(Menu, ButtonsFollowTheCatalogue)
{
    TForm1& form = Start(CatalogueText({"Alpha", "Beta", "Gamma"}, {"DivX", "Xvid"}));
    for (int n = 1; n <= 17; ++n) {
        const bool shown = n <= 3 || n == 11 || n == 12;
        EXPECT_EQ(form.Button(n)->isVisibleTo(&form), shown) << "Button" << n;
    }
    EXPECT_EQ(form.Button(1)->text(), "Alpha");
    EXPECT_EQ(form.Button(3)->text(), "Gamma");
    EXPECT_EQ(form.Button(11)->text(), "DivX");
    EXPECT_EQ(form.Button(12)->text(), "Xvid");
}

TEST_F(Menu, FullCatalogueShowsAllSeventeenButtons)
{
    std::vector<std::string> titles;
    for (int i = 1; i <= 10; ++i)
        titles.push_back("Movie " + std::to_string(i));
    TForm1& form = Start(CatalogueText(titles, {"a", "b", "c", "d", "e", "f", "g", "h"}));
    for (int n = 1; n <= 17; ++n)
        EXPECT_TRUE(form.Button(n)->isVisibleTo(&form)) << "Button" << n;
    EXPECT_EQ(form.Codecs.size(), 7u);
}

TEST_F(Menu, TitlesReachTheButtonsAsTheyStand)
{
    // An empty title gives a visible, empty button; an ampersand is shown as one, never read as
    // the mark of a keyboard shortcut.
    TForm1& form = Start(CatalogueText({"", "Tom & Jerry", "Caf\xe9"}));
    EXPECT_TRUE(form.Button(1)->isVisibleTo(&form));
    EXPECT_EQ(form.Button(1)->text(), "");
    EXPECT_EQ(form.Button(2)->text(), "Tom && Jerry");
    EXPECT_TRUE(QKeySequence::mnemonic(form.Button(2)->text()).isEmpty());
    EXPECT_EQ(form.Button(3)->text(), QString::fromUtf8("Caf\xc3\xa9"));
}

TEST_F(Menu, EmptyCatalogueStartsWithTheFocusInTheDescription)
{
    TForm1& form = Start(CatalogueText({}));
    ShowWindow();
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(form.Button(n)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form.Description());
    EXPECT_TRUE(form.CoverArea()->pixmap().isNull()) << "the background shows through";
    EXPECT_TRUE(form.Description()->toPlainText().isEmpty());
    EXPECT_TRUE(form.StatusLine()->text().isEmpty());
}

using Preview = LauncherTest;

// The disc check decodes covers at the size the window draws them.
TEST_F(Preview, TheCoverAreaIsTheSizeCoversAreDecodedFor)
{
    TForm1& form = Start(CatalogueText({"One"}));
    EXPECT_EQ(form.CoverArea()->size(), CoverAreaSize);
}

TEST_F(Preview, FirstMovieIsShownBeforeTheWindowWithoutTakingTheFocus)
{
    WriteTwoColourCover(disc() + "/images/cover1.jpg", 100, 100, Qt::red, Qt::blue);
    TForm1& form = Start(CatalogueText({"One", "Two"}));
    EXPECT_EQ(form.Selected, 0);
    EXPECT_EQ(form.Description()->toPlainText(), "About film 1\nsecond line");
    EXPECT_EQ(form.StatusLine()->text(), "");
    // A square picture is squeezed along its width to fill the whole area.
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), Qt::red));
    EXPECT_TRUE(ColourNear(CoverPixel(160, 480), Qt::red));
    EXPECT_TRUE(ColourNear(CoverPixel(190, 10), Qt::blue));
    EXPECT_TRUE(ColourNear(CoverPixel(340, 490), Qt::blue));
    ShowWindow();
    EXPECT_EQ(QApplication::focusWidget(), form.Button(1));
}

TEST_F(Preview, PointingAtAButtonShowsItsMovieAndFocusesIt)
{
    WriteTwoColourCover(disc() + "/images/cover3.jpg", 300, 200, Qt::green, Qt::white);
    TForm1& form = Start(CatalogueText({"One", "Two", "Three"}));
    ShowWindow();
    QTest::mouseMove(form.Button(3), QPoint(20, 10));
    EXPECT_EQ(form.Selected, 2);
    EXPECT_EQ(QApplication::focusWidget(), form.Button(3));
    EXPECT_EQ(form.Description()->toPlainText(), "About film 3\nsecond line");
    EXPECT_TRUE(ColourNear(CoverPixel(50, 250), Qt::green));
    EXPECT_TRUE(ColourNear(CoverPixel(300, 250), Qt::white));
}

// A picture that does not load is named as Linux names the file, the disc's own spelling; a movie
// without one has a black cover area and no line.
TEST_F(Preview, MissingOrEmptyPictureBlackensTheAreaAndSaysSo)
{
    WriteTwoColourCover(disc() + "/images/cover1.jpg", 50, 50, Qt::red, Qt::red);
    std::string catalogue = CatalogueText({"One", "Two", "Three"});
    catalogue.replace(catalogue.find("JPG=cover3.jpg"), 14, "JPG=");
    TForm1& form = Start(catalogue);
    ShowWindow();
    EXPECT_TRUE(ColourNear(CoverPixel(100, 100), Qt::red));

    form.ButtonMouseMove(1);
    EXPECT_EQ(form.StatusLine()->text(), "Can't load file -> images/cover2.jpg");
    EXPECT_TRUE(form.StatusLine()->width() > 0);
    EXPECT_TRUE(form.StatusLine()->isVisible());
    EXPECT_TRUE(ColourNear(CoverPixel(100, 100), Qt::black, 0));
    EXPECT_EQ(form.Description()->toPlainText(), "About film 2\nsecond line");
    EXPECT_EQ(form.Selected, 1);

    // An empty name does not even change the current folder.
    TestFolder elsewhere;
    QDir::setCurrent(FolderPath(elsewhere));
    form.ButtonMouseMove(2);
    EXPECT_EQ(form.StatusLine()->text(), "");
    EXPECT_EQ(form.StatusLine()->width(), 0);
    EXPECT_FALSE(form.StatusLine()->isVisible()) << "an empty line is nothing to read";
    EXPECT_TRUE(ColourNear(CoverPixel(100, 100), Qt::black, 0));
    EXPECT_EQ(QDir::currentPath(), FolderPath(elsewhere));
    QDir::setCurrent(disc());

    // A good picture afterwards empties the status line again.
    form.ButtonMouseMove(0);
    EXPECT_EQ(form.StatusLine()->text(), "");
    EXPECT_TRUE(ColourNear(CoverPixel(100, 100), Qt::red));
}

TEST_F(Preview, PicturesAreReadAgainOnlyWhenTheShownMovieChanges)
{
    WriteTwoColourCover(disc() + "/images/cover1.jpg", 40, 40, Qt::red, Qt::red);
    WriteTwoColourCover(disc() + "/images/cover2.jpg", 40, 40, Qt::blue, Qt::blue);
    TForm1& form = Start(CatalogueText({"One", "Two"}));
    ShowWindow();
    form.ButtonMouseMove(1);
    ASSERT_TRUE(ColourNear(CoverPixel(10, 10), Qt::blue));

    // With the file gone, moving about the same button reads nothing and keeps the picture...
    QFile::remove(disc() + "/images/cover2.jpg");
    form.ButtonMouseMove(1);
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), Qt::blue));
    // ...while coming back from another button reads it again.
    form.ButtonMouseMove(0);
    form.ButtonMouseMove(1);
    EXPECT_EQ(form.StatusLine()->text(), "Can't load file -> images/cover2.jpg");
}

TEST_F(Preview, OverTheShownMovieTheFocusStaysWhereTheKeyboardPutIt)
{
    // The keyboard puts the focus on the first movie's button while the second is on show
    // (the focus shows its movie, so it is put there as the pointer would, by a click).
    TForm1& form = Start(CatalogueText({"One", "Two", "Three"}));
    ShowWindow();
    form.ButtonMouseMove(1);
    form.Button(3)->setFocus(Qt::MouseFocusReason);
    QTest::mouseMove(form.Button(2), QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), form.Button(3));
    EXPECT_EQ(form.Selected, 1);
}

TEST_F(Preview, DiscPathsIgnoreLetterCaseAndTakeSubfolders)
{
    WriteTwoColourCover(disc() + "/Images/COVER1.JPG", 40, 40, Qt::yellow, Qt::yellow);
    WriteTwoColourCover(disc() + "/Images/Sub/Cover2.jpg", 40, 40, Qt::cyan, Qt::cyan);
    std::string catalogue = CatalogueText({"One", "Two", "Three"});
    catalogue.replace(catalogue.find("JPG=cover2.jpg"), 14, "JPG=sub\\cover2.jpg");
    catalogue.replace(catalogue.find("JPG=cover3.jpg"), 14, "JPG=C:\\cover1.jpg");
    TForm1& form = Start(catalogue);
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), Qt::yellow));
    form.ButtonMouseMove(1);
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), Qt::cyan));
    form.ButtonMouseMove(2);
    EXPECT_EQ(form.StatusLine()->text(), "Can't load file -> Images/C:/cover1.jpg");
    // Found by ignoring letter case, yet not loading: named as the disc spells it.
    WriteDiscFile(disc(), "Images/Sub/Cover2.jpg", "not a picture");
    form.ButtonMouseMove(1);
    EXPECT_EQ(form.StatusLine()->text(), "Can't load file -> Images/Sub/Cover2.jpg");
}

TEST_F(Preview, DamagedPictureIsAFailedLoad)
{
    WriteDiscFile(disc(), "images/cover1.jpg", std::string("\xff\xd8\xff\xe0garbage", 11));
    TForm1& form = Start(CatalogueText({"One"}));
    EXPECT_EQ(form.StatusLine()->text(), "Can't load file -> images/cover1.jpg");
    EXPECT_TRUE(ColourNear(CoverPixel(10, 10), Qt::black, 0));
    EXPECT_EQ(form.Selected, 0);
}

}  // namespace
