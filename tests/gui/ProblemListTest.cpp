// Edit mode's disc check: the line after Save, the list of problems and where each one leads.

#include "app/ProblemList.h"
#include "dialogs/EditDialog.h"
#include "dialogs/SettingsDialog.h"
#include "tests/gui/GuiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using EditModeCheck = LauncherTest;

// A disc of three movies whose files are all there.
void WriteMovies(const QString& disc)
{
    for (int n = 1; n <= 3; ++n) {
        WriteTwoColourCover(disc + QStringLiteral("/Images/cover%1.jpg").arg(n), 40, 60, Qt::red,
                            Qt::blue);
        WriteDiscFile(disc, QStringLiteral("Movies/film%1.avi").arg(n), "film");
    }
}

// Runs `inside` on the next modal window of type Form while `outside` runs, and closes it.
template <typename Form>
void OnModal(const std::function<void()>& outside, const std::function<void(Form&)>& inside)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<Form*>(QApplication::activeModalWidget())) {
            poll.stop();
            seen = true;
            inside(*form);
        }
    });
    poll.start(5);
    outside();
    EXPECT_TRUE(seen) << Form::staticMetaObject.className() << " was not shown";
}

TEST_F(EditModeCheck, PlayModeShowsNoneOfIt)
{
    TForm1& form = Start(CatalogueText({"One"}));
    ShowWindow();
    EXPECT_FALSE(form.ProblemsButton()->isVisible());
    EXPECT_FALSE(form.MakeImageButton()->isVisible());
    EXPECT_FALSE(form.CheckLine()->isVisible());
}

TEST_F(EditModeCheck, SaveTellsHowManyErrorsAndWarnings)
{
    WriteMovies(disc());
    TForm1& form = Start(CatalogueText({"One", "Two", "Three"}), true);
    ShowWindow();
    ASSERT_TRUE(form.ProblemsButton()->isVisible());
    ASSERT_TRUE(form.MakeImageButton()->isVisible());
    EXPECT_EQ(form.CheckLine()->text(), "");

    QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
    // The same count as launcher-check's for the folder as saved: no launcher.exe (an error),
    // no autorun.inf and no Linux start files in a folder Init never saw, and a player this
    // computer lacks (warnings).
    const std::string count = ProblemCount(CheckDisc(disc().toStdString()).problems);
    EXPECT_EQ(count, "1 error, 4 warnings");
    EXPECT_EQ(form.CheckLine()->text(), QString::fromStdString("Problems: " + count));
    EXPECT_EQ(form.ProblemsButton()->accessibleDescription(), form.CheckLine()->text());

    // With the Windows program and its autorun file in place, the next Save tells no error.
    WriteDiscFile(disc(), "launcher.exe", "program");
    WriteDiscFile(disc(), "autorun.inf", "[AUTORUN]\r\nopen=launcher.exe\r\n");
    QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
    EXPECT_EQ(form.CheckLine()->toolTip(), "Problems: 0 errors, 3 warnings");
}

struct Lead {
    const char* name;
    std::string catalogue;
    const char* line;  // the start of the problem's line in the list
    // What the author meets after opening it.
    std::function<void(TForm1&, const std::function<void()>&)> expect;
    friend void PrintTo(const Lead& lead, std::ostream* out) { *out << lead.name; }
};

class ProblemLeads : public LauncherTest, public ::testing::WithParamInterface<Lead> {};

TEST_P(ProblemLeads, ToWhereItIsMended)
{
    WriteMovies(disc());
    QFile::remove(disc() + "/Images/cover2.jpg");
    TForm1& form = Start(GetParam().catalogue, true);
    ShowWindow();
    const auto openProblem = [&] {
        OnModal<ProblemList>([&] { QTest::mouseClick(form.ProblemsButton(), Qt::LeftButton); },
                             [&](ProblemList& list) {
                                 QAbstractItemModel* lines = list.List()->model();
                                 const QModelIndexList items = lines->match(
                                     lines->index(0, 0), Qt::DisplayRole,
                                     QString::fromUtf8(GetParam().line), -1, Qt::MatchStartsWith);
                                 ASSERT_EQ(items.size(), 1) << GetParam().line;
                                 list.List()->setCurrentIndex(items[0]);
                                 EXPECT_TRUE(list.OpenButton()->isEnabled());
                                 // By keyboard, as the list has the focus.
                                 QTest::keyClick(list.List(), Qt::Key_Return);
                             });
    };
    GetParam().expect(form, openProblem);
}

const Lead Leads[] = {
    {"a movie's cover to its editor", CatalogueText({"One", "Two", "Three"}),
     "error: movie 2 \"Two\": cover images\\cover2.jpg is missing",
     [](TForm1&, const std::function<void()>& open) {
         OnModal<TForm2>(open, [](TForm2& editor) {
             EXPECT_EQ(editor.findChild<QLineEdit*>("Edit1")->text(), "Two");
             editor.reject();
         });
     }},
    {"the player to the settings",
     CatalogueText({"One", "Two", "Three"}, {}, "players\\mplayer.exe"),
     "error: player: player players\\mplayer.exe is missing",
     [](TForm1&, const std::function<void()>& open) {
         OnModal<TForm3>(open, [](TForm3& settings) { settings.reject(); });
     }},
};

INSTANTIATE_TEST_SUITE_P(Problems, ProblemLeads, ::testing::ValuesIn(Leads),
                         [](const ::testing::TestParamInfo<Lead>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A problem with no place in the window (a file of the folder) is listed but opens nothing.
TEST_F(EditModeCheck, AProblemOfTheFolderOpensNothing)
{
    ProblemList list(
        {{Severity::Error, "launcher-missing", "launcher.exe", "is not there", -1, ""}}, true,
        nullptr);
    EXPECT_EQ(list.List()->model()->index(0, 0).data().toString(),
              "error: launcher.exe: is not there");
    EXPECT_FALSE(list.OpenButton()->isEnabled());
    EXPECT_TRUE(list.Summary()->text().contains("Save to check the changes"));
    QTest::keyClick(list.List(), Qt::Key_Return);
    EXPECT_EQ(list.Chosen(), nullptr);
}

}  // namespace
