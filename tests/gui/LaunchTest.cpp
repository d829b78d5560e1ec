#include "dialogs/edit.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/QtPaths.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using Launch = LauncherTest;

struct TemplateCase {
    std::string params;
    std::string video;
    std::string expected;  // what the player gets
};

class LaunchTemplates : public LauncherTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(LaunchTemplates, TheMoviePathTakesThePlaceOfPercentS)
{
    const TemplateCase& c = GetParam();
    std::string catalogue = CatalogueText({"One"}, {}, "player", c.params);
    catalogue.replace(catalogue.find("Video=film1.avi"), 15, "Video=" + c.video);
    TForm1& form = Start(catalogue);
    form.RunItem(0);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].file, "player");
    EXPECT_EQ(started[0].params, c.expected);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Templates, LaunchTemplates,
    ::testing::Values(TemplateCase{"%s", "film.avi", "movies/film.avi"},
                      TemplateCase{"-fs \"%s\"", "film.avi", "-fs \"movies/film.avi\""},
                      TemplateCase{"%s", "my film.avi", "movies/my film.avi"},
                      TemplateCase{"-play", "film.avi", "-play"}, TemplateCase{"", "film.avi", ""},
                      TemplateCase{"100%% %s", "film.avi", "100% movies/film.avi"},
                      TemplateCase{"%n%n%s%s%d", "film.avi", "%n%nmovies/film.avi%s%d"}));

TEST_F(Launch, PlayerGetsTheMovieWithTheLetterCaseOfTheDisc)
{
    WriteDiscFile(disc(), "Movies/FILM1.AVI", "x");
    TForm1& form = Start(CatalogueText({"One"}));
    TestFolder elsewhere;
    QDir::setCurrent(FolderPath(elsewhere));
    QTest::mouseClick(form.Button(1), Qt::LeftButton);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].params, "Movies/FILM1.AVI");
    EXPECT_EQ(started[0].folder, disc()) << "the start folder is made current first";
}

TEST_F(Launch, ButtonsMapOntoMoviesAndCodecs)
{
    TForm1& form =
        Start(CatalogueText({"One", "Two", "Three"}, {"c0", "c1", "c2", "c3", "c4", "c5", "c6"}));
    ShowWindow();
    QTest::mouseClick(form.Button(3), Qt::LeftButton);
    QTest::mouseClick(form.Button(11), Qt::LeftButton);
    QTest::mouseClick(form.Button(17), Qt::LeftButton);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0].params, "movies/film3.avi");
    EXPECT_EQ(started[1].file, "codecs\\setup0.exe");
    EXPECT_EQ(started[1].params, "");
    EXPECT_EQ(started[2].file, "codecs\\setup6.exe");
}

TEST_F(Launch, FailuresAreReportedWithTheCommandLineAsTried)
{
    TForm1& form = Start(CatalogueText({"One"}, {"Codec"}));
    shellResult = 2;
    form.RunItem(0);
    form.RunItem(10);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "player movies\\film1.avi");
    EXPECT_EQ(boxes[0].caption, "Error excuting");
    EXPECT_EQ(boxes[1].text, "codecs\\setup0.exe");
    EXPECT_EQ(boxes[1].caption, "Error excuting");
    EXPECT_EQ(boxes[0].owner, &form);
}

TEST_F(Launch, LongParameterTextIsCutAfter1023Characters)
{
    std::string catalogue = CatalogueText({"One"}, {}, "player", std::string(1100, 'p') + "%s");
    TForm1& form = Start(catalogue);
    shellResult = 0;
    form.RunItem(0);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].params, std::string(1023, 'p'));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.size(), 1023);
    EXPECT_TRUE(boxes[0].text.startsWith("player ppp"));
}

TEST_F(Launch, MovieWithoutVideoIsNotPlayed)
{
    std::string catalogue = CatalogueText({"One"});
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
    catalogue.replace(catalogue.find("Video=film2.avi"), 15, "Video=");
    TForm1& form = Start(catalogue, true);
    ShowWindow();
    form.ButtonMouseMove(1);
    ASSERT_EQ(form.Selected, 1);

    bool editorShown = false;
    QTimer::singleShot(0, [&] {
        editorShown = Form2->isVisible();
        Form2->reject();
    });
    form.RunItem(1);
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(boxes.empty()) << "no \"No video specified\" in edit mode";
    EXPECT_TRUE(form.Modified) << "set even when the editor is cancelled";
    EXPECT_EQ(form.Selected, 0) << "the first movie is drawn anew";
    QCoreApplication::processEvents();
    EXPECT_EQ(form.focusWidget(), form.Button(1));

    // Codec buttons start their installers in edit mode too.
    form.RunItem(10);
    EXPECT_EQ(started.size(), 1u);
}

}  // namespace
