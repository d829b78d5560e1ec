// Every folder below tests/fixtures/hostile is a disc someone could put in front of the launcher.
// Each runs through the real window offscreen in play mode: the boxes and status lines its
// expected.txt gives, every movie pointed at, every button clicked, and not one byte or time
// stamp of the disc changed afterwards. A crash or a hang fails the row too (the test's timeout).

#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/hostile/DiscMaker.h"
#include "tests/gui/hostile/FolderSnapshot.h"
#include "tests/gui/hostile/RowExpectation.h"
#include "tests/support/QtPaths.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const fs::path FixtureRoot = HOSTILE_FIXTURES_DIR;
constexpr const char* ExpectationFile = "expected.txt";

// A button's caption as a person reads it: "&&" shows one '&'; a single '&' shows nothing (it
// underlines the next character as a keyboard shortcut).
std::string ShownCaption(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        shown += text[i];
    }
    return shown.toStdString();
}

std::vector<std::string> RowNames()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(FixtureRoot, error)) {
        if (entry.is_directory() && fs::exists(entry.path() / ExpectationFile))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string TestNameOf(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// "A | B" as expected.txt writes it; an empty B leaves no blank at the end of the line.
std::string Pair(const std::string& a, const std::string& b)
{
    return a + " |" + (b.empty() ? "" : " " + b);
}

class HostileDisc : public LauncherTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The row's files in the disc folder, then the ones made at run time.
    void MakeDisc(const fs::path& row, const RowExpectation& expected)
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(row)) {
            if (entry.path().filename() == ExpectationFile)
                continue;
            fs::copy(entry.path(), fs::path(disc().toStdString()) / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        }
        for (const std::string& directive : expected.makes) {
            const std::string problem = MakeOnDisc(disc(), directive);
            ASSERT_TRUE(problem.empty()) << "make: " << directive << ": " << problem;
        }
    }

    void CheckButtons(const TForm1& form, const RowExpectation& expected)
    {
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ(form.Button(n)->isVisible(), n <= expected.movieButtons) << "Button" << n;
        for (int n = 11; n <= 17; ++n)
            EXPECT_EQ(form.Button(n)->isVisible(), n - 10 <= expected.codecButtons)
                << "Button" << n;
        for (QPushButton* authoring : {form.AddButton(), form.DeleteButton(), form.GenericButton(),
                                       form.SaveButton(), form.InitButton()})
            EXPECT_FALSE(authoring->isVisible()) << authoring->objectName().toStdString();
        EXPECT_TRUE(form.ExitButton()->isVisible());
        // The whole caption is the button's name; the button shows as much of it as fits, then an
        // ellipsis, with the whole as its tip.
        for (const auto& [n, caption] : expected.captions) {
            const QPushButton* button = form.Button(n);
            EXPECT_EQ(button->accessibleName().toStdString(), caption) << "caption of Button" << n;
            const std::string shown = ShownCaption(button->text());
            if (shown == caption)
                continue;
            const std::string ellipsis = "\xe2\x80\xa6";
            ASSERT_TRUE(shown.ends_with(ellipsis)) << "caption of Button" << n << ": " << shown;
            EXPECT_TRUE(caption.starts_with(shown.substr(0, shown.size() - ellipsis.size())))
                << "caption of Button" << n << ": " << shown;
            EXPECT_EQ(button->toolTip().toStdString(), caption) << "tip of Button" << n;
        }
    }

    void CheckCover(const std::string& expected, int n)
    {
        const QSize area = forms->form1->CoverArea()->size();
        const QColor colour =
            expected == "black" ? QColor(Qt::black) : QColor(QString::fromStdString(expected));
        ASSERT_TRUE(colour.isValid()) << "cover " << n << ": " << expected;
        const int tolerance = expected == "black" ? 0 : 24;
        for (const QPoint at : {QPoint(0, 0), QPoint(area.width() / 2, area.height() / 2),
                                QPoint(area.width() - 1, area.height() - 1)}) {
            const QColor seen = CoverPixel(at.x(), at.y());
            EXPECT_TRUE(ColourNear(seen, colour, tolerance))
                << "cover after pointing at Button" << n << " at " << at.x() << "," << at.y()
                << " is " << seen.name().toStdString() << ", not " << expected;
        }
    }

    // Points at movie button n the way the pointer does and checks the preview it draws.
    void PointAt(int n, const RowExpectation& expected)
    {
        TForm1& form = *forms->form1;
        QPushButton* button = form.Button(n);
        QTest::mouseMove(button, button->rect().center());
        EXPECT_EQ(form.Selected, n - 1) << "pointing at Button" << n;
        EXPECT_EQ(QApplication::focusWidget(), button) << "pointing at Button" << n;
        EXPECT_EQ(form.StatusLine()->text().toStdString(), expected.statuses.at(n))
            << "status line after pointing at Button" << n;
        if (const auto cover = expected.covers.find(n); cover != expected.covers.end())
            CheckCover(cover->second, n);
        if (const auto text = expected.descriptions.find(n); text != expected.descriptions.end()) {
            EXPECT_EQ(form.Description()->toPlainText().toStdString(), text->second)
                << "description after pointing at Button" << n;
        }
    }

    // What the started program wrote down: its arguments, one a line.
    std::vector<std::string> ArgumentsOfStartedProgram(const QString& file)
    {
        for (int waited = 0; waited < 10000 && !QFile::exists(file); waited += 20)
            QTest::qWait(20);
        return Lines(ReadText(file.toStdString()));
    }

    void TearDown() override
    {
        LauncherTest::TearDown();
        qunsetenv("HOSTILE_ARGUMENTS_FILE");
    }
};

TEST_P(HostileDisc, PlaysWithoutCrashHangOrWrite)
{
    const fs::path row = FixtureRoot / GetParam();
    RowExpectation expected;
    const std::string problem = ReadExpectation(ReadText(row / ExpectationFile), expected);
    ASSERT_TRUE(problem.empty()) << (row / ExpectationFile).string() << ": " << problem;
    MakeDisc(row, expected);
    if (HasFatalFailure())
        return;
    if (expected.shellRefuses)
        shellResult = ShellOpenResult::NotStarted(*expected.shellRefuses);
    TestFolder outside;  // where a really started program may write
    const QString argumentsFile = FilePath(outside, QStringLiteral("arguments"));
    if (expected.realShell) {
        SetShellOpenResponder({});
        qputenv("HOSTILE_ARGUMENTS_FILE", QFile::encodeName(argumentsFile));
    }
    const FolderSnapshot before = TakeSnapshot(disc().toStdString());

    TForm1& form = Start(std::string());
    std::vector<std::string> loadBoxes;
    for (const MessageBoxCall& box : boxes) {
        loadBoxes.push_back(Pair(box.caption.toStdString(), box.text.toStdString()));
        EXPECT_EQ(box.owner, &form);
    }
    EXPECT_EQ(loadBoxes, expected.loadBoxes) << "boxes while the catalogue loads";
    events.clear();

    ShowWindow();
    CheckButtons(form, expected);

    for (int n = 1; n <= expected.movieButtons; ++n)
        PointAt(n, expected);
    if (expected.movieButtons > 1)
        PointAt(1, expected);  // back to a movie already shown once: read and drawn again
    EXPECT_TRUE(events.empty()) << "pointing shows no box and starts nothing: "
                                << ::testing::PrintToString(events);

    for (int n = 1; n <= 17; ++n) {
        if (!form.Button(n)->isVisible())
            continue;
        events.clear();
        QTest::mouseClick(form.Button(n), Qt::LeftButton);
        EXPECT_EQ(events, expected.clicks[n]) << "clicking Button" << n;
    }
    for (const ShellOpenCall& call : started)
        EXPECT_EQ(call.folder, disc()) << "started in the disc's root: " << call.file;
    if (!expected.arguments.empty()) {
        EXPECT_EQ(ArgumentsOfStartedProgram(argumentsFile), expected.arguments);
    }

    const std::size_t boxesBeforeExit = boxes.size();
    QTest::mouseClick(form.ExitButton(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible()) << "Exit closes the window";
    EXPECT_EQ(boxes.size(), boxesBeforeExit) << "play mode closes without a question";
    forms.reset();
    QCoreApplication::processEvents();

    const std::vector<std::string> changes =
        SnapshotDifferences(before, TakeSnapshot(disc().toStdString()));
    EXPECT_TRUE(changes.empty()) << "play mode wrote to the disc: "
                                 << ::testing::PrintToString(changes);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileDisc, ::testing::ValuesIn(RowNames()), TestNameOf);

}  // namespace
