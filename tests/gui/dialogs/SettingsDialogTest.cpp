// The general settings dialog, driven as the disc author uses it.

#include "dialogs/SettingsDialog.h"
#include "tests/gui/dialogs/DialogTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

const QColor Red(255, 0, 0);

// Fixture for the dialog under test, TForm3. Tests fill the form from the model, act through mouse
// and key events, and then compare the model with what "Ok" should have stored. The derived
// fixtures add only a parameter and, in one case, access to Click.
class SettingsDialog : public DialogSeams {
protected:
    SettingsDialog()
    {
        // Three codecs for seven rows: rows 0 to 2 start filled and rows 3 to 6 empty. Tests that
        // type into row 3 or higher without clearing first rely on this.
        model.Command = "mplayer2";
        model.Params = "\"%s\"";
        SetCodecs(model, {{"DivX", "divx.exe"}, {"Xvid", "xvid.exe"}, {"AC3", "ac3.exe"}});
    }

    QLineEdit* Edit(const QString& name) { return form.findChild<QLineEdit*>(name); }
    QPushButton* Button(const QString& name) { return form.findChild<QPushButton*>(name); }
    void Click(const QString& name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    // Works through key events because QLineEdit::setText does not emit textEdited and resets the
    // modified flag, so it would not pass for typing. An empty text just leaves the edit emptied.
    void Retype(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeText(edit, text);
    }
    // Replaces both edits of a row; two empty strings empty it. The row must be below
    // TForm3::CodecRows, since the accessors return nullptr beyond that and Retype uses the
    // pointer unchecked.
    void TypeRow(unsigned row, const QString& name, const QString& executable)
    {
        Retype(form.CodecNameEdit(row), name);
        Retype(form.CodecExeEdit(row), executable);
    }
    void ClearRows()
    {
        for (unsigned row = 0; row < TForm3::CodecRows; ++row)
            TypeRow(row, "", "");
    }
    // Names of the row edits a person sees in red.
    QStringList RedEdits()
    {
        // Collected row by row, name before executable, so expected lists must follow that order:
        // row 5's executable "Edit14" comes before row 6's name "Edit15".
        QStringList red;
        for (unsigned row = 0; row < TForm3::CodecRows; ++row)
            for (QLineEdit* edit : {form.CodecNameEdit(row), form.CodecExeEdit(row)})
                if (ShownBackground(edit) == Red)
                    red << edit->objectName();
        return red;
    }
    // One "name|executable" entry per row, so an empty row reads "|" and a text in the wrong
    // column shows up in the comparison.
    QStringList RowTexts()
    {
        QStringList texts;
        for (unsigned row = 0; row < TForm3::CodecRows; ++row)
            texts << form.CodecNameEdit(row)->text() + "|" + form.CodecExeEdit(row)->text();
        return texts;
    }

    // FillFromSettings hands this object to the form, and a later "Ok" writes into it with no
    // further argument. It is declared before the form so that it is destroyed after it.
    Catalogue model;
    TForm3 form{StartDir(), nullptr};
};

TEST_F(SettingsDialog, ShowsCodecsInTheirRowsAllInTheWindowColourEvenAfterRedMarks)
{
    form.FillFromSettings(model);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        // One half row of each kind. The edit that turns red is the empty one: the executable of
        // row 5 (4 + 2 * 5 = 14) and the name of row 6 (3 + 2 * 6 = 15).
        TypeRow(5, "half", "");
        TypeRow(6, "", "half.exe");
        Click("Button2");
        EXPECT_EQ(RedEdits(), QStringList({"Edit14", "Edit15"}));
        Click("Button1");
    }));

    // A new player shows that the second filling reads the model again. The same form is used on
    // purpose, as the red marks have to be left over from its first showing.
    model.Command = "C:\\players\\zplayer.exe";
    form.FillFromSettings(model);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        EXPECT_EQ(form.windowTitle(), "General Settings");
        EXPECT_EQ(Edit("Edit1")->text(), "C:\\players\\zplayer.exe");
        EXPECT_EQ(Edit("Edit2")->text(), "\"%s\"");
        // The refused "Ok" stored just the three complete rows, so the half rows typed before are
        // gone here.
        EXPECT_EQ(RowTexts(), QStringList({"DivX|divx.exe", "Xvid|xvid.exe", "AC3|ac3.exe", "|",
                                           "|", "|", "|"}));
        EXPECT_EQ(RedEdits(), QStringList());
        // Not being red is not enough: each edit must have exactly the application's base colour
        // again.
        const QColor window = QApplication::palette().color(QPalette::Base);
        for (unsigned row = 0; row < TForm3::CodecRows; ++row) {
            EXPECT_EQ(form.CodecNameEdit(row)->palette().color(QPalette::Base), window) << row;
            EXPECT_EQ(form.CodecExeEdit(row)->palette().color(QPalette::Base), window) << row;
        }
        Click("Button1");
    }));
}

// Row 1 stays empty between the two typed rows. The gap is not kept: "Third" becomes the second
// codec and appears in row 1 at the next filling.
TEST_F(SettingsDialog, CompleteRowsBecomeTheCodecListInRowOrder)
{
    form.FillFromSettings(model);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        ClearRows();
        TypeRow(0, "First", "first.exe");
        TypeRow(2, "Third", "third.exe");
        Retype(Edit("Edit1"), "vlc");
        Retype(Edit("Edit2"), "--fullscreen %s");
        Click("Button2");
    }));
    EXPECT_EQ(CodecsOf(model), CodecPairs({{"First", "first.exe"}, {"Third", "third.exe"}}));
    EXPECT_EQ(model.Command, "vlc");
    EXPECT_EQ(model.Params, "--fullscreen %s");
    EXPECT_TRUE(boxes.empty());

    form.FillFromSettings(model);
    EXPECT_EQ(RowTexts(),
              QStringList({"First|first.exe", "Third|third.exe", "|", "|", "|", "|", "|"}));
}

// A row with both edits empty is no half row, so "Ok" closes the dialog here and leaves no codecs.
TEST_F(SettingsDialog, AllRowsEmptiedEmptyTheCodecList)
{
    form.FillFromSettings(model);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        ClearRows();
        Click("Button2");
    }));
    EXPECT_TRUE(model.Codecs.empty());
}

struct HalfRowCase {
    const char* name;
    std::vector<std::tuple<unsigned, QString, QString>> rows;  // typed over empty rows
    // Object names of the edits left empty in half rows, not of their filled neighbours.
    QStringList red;
    CodecPairs codecs;  // what the model holds while the message is up
};
void PrintTo(const HalfRowCase& c, std::ostream* os) { *os << c.name; }

class SettingsDialogHalfRows : public SettingsDialog,
                               public ::testing::WithParamInterface<HalfRowCase> {};

TEST_P(SettingsDialogHalfRows, TurnRedWithOneMessageAndTheDialogStaysOpen)
{
    form.FillFromSettings(model);
    // False is expected here: "Ok" with a half row must not close the dialog. The checks stand
    // inside the action so that they see the state while it is still open.
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        ClearRows();
        for (const auto& [row, name, executable] : GetParam().rows)
            TypeRow(row, name, executable);
        Retype(Edit("Edit1"), "new player");
        Retype(Edit("Edit2"), "new %s");
        Click("Button2");
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(RedEdits(), GetParam().red);
        // ASSERT leaves only this lambda, which is enough to keep boxes[0] from being read when no
        // message came.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Please verify your settings");
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(boxes[0].owner, &form);
        // Stored already, before the message was shown.
        EXPECT_EQ(model.Command, "new player");
        EXPECT_EQ(model.Params, "new %s");
        EXPECT_EQ(CodecsOf(model), GetParam().codecs);
    }));
}

// Row 4 has the edits 11 and 12, so a missing executable marks "Edit12" and a missing name
// "Edit11". Blanks are not trimmed: " " alone makes row 0 a half row lacking "Edit4", and "  "
// with "g.exe" is a complete row that gets stored. In the last case rows 1 and 5 are half, and the
// complete ones around them are still stored in order.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDialogHalfRows,
    ::testing::Values(HalfRowCase{"NameWithoutExecutable", {{4, "Codec", ""}}, {"Edit12"}, {}},
                      HalfRowCase{"ExecutableWithoutName", {{4, "", "codec.exe"}}, {"Edit11"}, {}},
                      HalfRowCase{"BlankNameIsContent", {{0, " ", ""}}, {"Edit4"}, {}},
                      HalfRowCase{"SeveralAmongCompleteRows",
                                  {{0, "A", "a.exe"},
                                   {1, "B", ""},
                                   {3, "D", "d.exe"},
                                   {5, "", "f.exe"},
                                   {6, "  ", "g.exe"}},
                                  {"Edit6", "Edit13"},
                                  {{"A", "a.exe"}, {"D", "d.exe"}, {"  ", "g.exe"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialog, CorrectedRowStaysRedUntilTheNextFilling)
{
    form.FillFromSettings(model);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        TypeRow(4, "Codec", "");
        Click("Button2");
        EXPECT_EQ(RedEdits(), QStringList({"Edit12"}));
        Retype(form.CodecExeEdit(4), "codec.exe");
        // Typing the missing text does not take the mark away, and neither does the successful
        // "Ok" that follows; the next FillFromSettings does.
        EXPECT_EQ(RedEdits(), QStringList({"Edit12"}));
        Click("Button2");
    }));
    // The single message belongs to the first "Ok"; the second found row 4 complete.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(RedEdits(), QStringList({"Edit12"}));
    EXPECT_EQ(CodecsOf(model), CodecPairs({{"DivX", "divx.exe"},
                                           {"Xvid", "xvid.exe"},
                                           {"AC3", "ac3.exe"},
                                           {"Codec", "codec.exe"}}));
    form.FillFromSettings(model);
    EXPECT_EQ(RedEdits(), QStringList());
}

// Declared ahead because the two types need each other: LeaveCase names the fixture in its
// function's signature, and the fixture takes LeaveCase as its parameter. A reference to an
// incomplete type is enough for the signature.
class SettingsDialogLeave;
struct LeaveCase {
    const char* name;
    std::function<void(SettingsDialogLeave&, QDialog&)> leave;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// Click is protected in SettingsDialog. The using declaration makes it public, so that the lambdas
// in the case list, which are not members, can call it.
class SettingsDialogLeave : public SettingsDialog, public ::testing::WithParamInterface<LeaveCase> {
public:
    using SettingsDialog::Click;
};

// Runs in two rounds on one form. First the dialog is left without any "Ok" and the model must be
// untouched; then it is left after a refused "Ok", whose stored values must survive while later
// typing is dropped.
TEST_P(SettingsDialogLeave, CopiesNothingButKeepsWhatAnEarlierOkStored)
{
    const CodecPairs codecsBefore = CodecsOf(model);
    form.FillFromSettings(model);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        Retype(Edit("Edit1"), "typed only");
        TypeRow(3, "Typed", "typed.exe");
        GetParam().leave(*this, form);
    }));
    EXPECT_EQ(model.Command, "mplayer2");
    EXPECT_EQ(model.Params, "\"%s\"");
    EXPECT_EQ(CodecsOf(model), codecsBefore);

    form.FillFromSettings(model);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        Retype(Edit("Edit1"), "stored player");
        // Emptying row 1 removes Xvid from the stored list, and the half row 3 is what gets "Ok"
        // refused. That leaves DivX and AC3, even though row 3 is completed before leaving.
        TypeRow(1, "", "");
        TypeRow(3, "Half", "");
        Click("Button2");  // refused, but Command and the complete rows are stored
        Retype(Edit("Edit1"), "never stored");
        TypeRow(3, "Half", "half.exe");
        GetParam().leave(*this, form);
    }));
    EXPECT_EQ(model.Command, "stored player");
    EXPECT_EQ(CodecsOf(model), CodecPairs({{"DivX", "divx.exe"}, {"AC3", "ac3.exe"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SettingsDialogLeave,
    ::testing::Values(LeaveCase{"Cancel",
                                [](SettingsDialogLeave& t, QDialog&) { t.Click("Button1"); }},
                      LeaveCase{"CloseBox", [](SettingsDialogLeave&, QDialog& d) { d.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialog, UnchangedTextsKeepTheirBytesAlsoWhenRowsMoveUp)
{
    // The texts mix encodings: a lone \xe4 is not valid UTF-8, while \xc3\xbc is one UTF-8
    // character. Converting everything to the edits' text and back with a single encoding would
    // change some of these bytes.
    model.Command = "C:\\Programme\\Abspieler\\sp\xe4ter.exe";  // code page 1252
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, \xbc
    // would swallow the "be" of "ber".
    model.Params =
        "/play \"%s\" /titel=\xc3\xbc"
        "ber";  // UTF-8
    SetCodecs(model, {{"DivX \xe9", "divx\xe9.exe"},
                      {"Caf\xc3\xa9", "caf\xc3\xa9.exe"},
                      {"Xvid\xa0HD", "xvid.exe"}});
    form.FillFromSettings(model);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        TypeRow(0, "", "");  // the two rows below move up into the codec list's first places
        Click("Button2");
    }));
    EXPECT_EQ(model.Command, "C:\\Programme\\Abspieler\\sp\xe4ter.exe");
    EXPECT_EQ(model.Params,
              "/play \"%s\" /titel=\xc3\xbc"
              "ber");
    // The second codec is now first in the list. Its original bytes have to be found by its own
    // row, not by its new place, or it would be paired with DivX's texts.
    EXPECT_EQ(CodecsOf(model),
              CodecPairs({{"Caf\xc3\xa9", "caf\xc3\xa9.exe"}, {"Xvid\xa0HD", "xvid.exe"}}));
}

TEST_F(SettingsDialog, EnterAndEscapePressNoButton)
{
    form.FillFromSettings(model);
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        // Changes the player first, so that an "Ok" pressed by accident would show in
        // model.Command. Without this the check below could not tell.
        QTest::keyClicks(Edit("Edit1"), " --typed");
        QTest::keyClick(Edit("Edit1"), Qt::Key_Return);
        // The keypad's Enter is a different key code from Return. QDialog by default answers both
        // with its default button, and Escape by rejecting the dialog.
        QTest::keyClick(form.CodecExeEdit(6), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(Edit("Edit2"), Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
    }));
    EXPECT_EQ(model.Command, "mplayer2");
    EXPECT_TRUE(boxes.empty());
}

struct BrowseCase {
    const char* name;
    std::optional<QString> picked;  // nothing: cancelled
    QString executable;             // what row 2's executable edit then shows
};
void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }

class SettingsDialogBrowse : public SettingsDialog,
                             public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(SettingsDialogBrowse, PutsTheNameIntoTheRowAndReturnsToTheDiscFolder)
{
    form.FillFromSettings(model);
    TestFolder outside;
    nextFile = GetParam().picked;
    // A cancelled case has no value and must stay that way; dereferencing it would be undefined.
    if (nextFile)
        nextFile = MadePicked(outside, *nextFile);
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        // Browse buttons start at "Button3" for row 0, so "Button5" belongs to row 2, the AC3 row.
        Click("Button5");
        EXPECT_EQ(form.CodecExeEdit(2)->text(), GetParam().executable);
        EXPECT_EQ(form.CodecNameEdit(2)->text(), "AC3");
        EXPECT_EQ(RowTexts().mid(0, 2), QStringList({"DivX|divx.exe", "Xvid|xvid.exe"}));
        EXPECT_EQ(CanonicalCurrentFolder(), StartDir());
    }));
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].owner, &form);
    EXPECT_EQ(fileDialogs[0].title, "Select Codec Executable ...");
    EXPECT_EQ(fileDialogs[0].filter, "*.exe|*.exe|All Files (*.*)|*.*");
    // Browsing changes only the edit. The model keeps "ac3.exe" because "Ok" was not pressed.
    EXPECT_EQ(CodecsOf(model)[2], std::make_pair(std::string("AC3"), std::string("ac3.exe")));
}

// Either separator ends the folder part. A path ending in one leaves an empty name, which replaces
// the old text, whereas cancelling leaves "ac3.exe" alone. The long path has 6 * 251 + 10 = 1516
// characters, built from folder names of 250 because common file systems allow at most 255 bytes
// each.
INSTANTIATE_TEST_SUITE_P(
    Paths, SettingsDialogBrowse,
    ::testing::Values(
        BrowseCase{"Backslashes", QString("C:\\setup\\codec1.exe"), "codec1.exe"},
        BrowseCase{"Slashes", QString("/media/cdrom/codecs/codec1.exe"), "codec1.exe"},
        BrowseCase{"EndsInSeparator", QString("C:\\setup\\"), ""},
        BrowseCase{"NoSeparator", QString("codec1.exe"), "codec1.exe"},
        BrowseCase{"LongerThanABufferOf1023",
                   (QString(250, QLatin1Char('s')) + "/").repeated(6) + "codec1.exe", "codec1.exe"},
        BrowseCase{"Cancelled", std::nullopt, "ac3.exe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsDialog, BrowsingStartsInTheDiscsCodecsFolderThenOffersTheLastFile)
{
    ASSERT_TRUE(QDir(QString::fromStdString(StartDir())).mkdir("Codecs"));
    const QString codecs = QString::fromStdString(StartDir()) + "/Codecs";
    form.FillFromSettings(model);
    nextFile = codecs + "/setup.exe";
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        // Two different rows are browsed, 0 and 1, so the remembered file has to be shared by the
        // whole dialog and not kept per row.
        Click("Button3");
        Click("Button4");
    }));
    ASSERT_EQ(fileDialogs.size(), 2u);
    EXPECT_EQ(fileDialogs[0].folder, codecs);
    EXPECT_EQ(fileDialogs[0].file, "");
    EXPECT_EQ(fileDialogs[1].file, codecs + "/setup.exe");
}

TEST_F(SettingsDialog, EachBrowseButtonFillsItsOwnRow)
{
    form.FillFromSettings(model);
    TestFolder setup;
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        ClearRows();
        for (unsigned row = 0; row < TForm3::CodecRows; ++row) {
            const std::string installer = setup.File("row" + std::to_string(row) + ".exe");
            // Each installer gets its own content, so the check at the end can tell that row 6
            // received its own file and not another row's.
            WriteBytes(installer, "MZ " + std::to_string(row));
            nextFile = QString::fromStdString(installer);
            Click(QString("Button%1").arg(3 + row));
        }
        EXPECT_EQ(RowTexts(), QStringList({"|row0.exe", "|row1.exe", "|row2.exe", "|row3.exe",
                                           "|row4.exe", "|row5.exe", "|row6.exe"}));
    }));
    // The copy exists although the dialog was never confirmed: browsing itself brings the file in.
    EXPECT_EQ(ReadBytes(StartDir() + "/Codecs/row6.exe"), "MZ 6") << "brought into the disc";
}

TEST_F(SettingsDialog, RowEditsAreTheDesignsEditsAndNoneAboveTheLastRow)
{
    for (unsigned row = 0; row < TForm3::CodecRows; ++row) {
        EXPECT_EQ(form.CodecNameEdit(row), Edit(QString("Edit%1").arg(3 + 2 * row))) << row;
        EXPECT_EQ(form.CodecExeEdit(row), Edit(QString("Edit%1").arg(4 + 2 * row))) << row;
    }
    // 7 is the first index past the last row, so it catches an off-by-one limit. Such rows give
    // nullptr.
    for (unsigned row : {7u, 8u, 1000u}) {
        EXPECT_EQ(form.CodecNameEdit(row), nullptr);
        EXPECT_EQ(form.CodecExeEdit(row), nullptr);
    }
}

TEST_F(SettingsDialog, DesignShowsEveryControlWithItsTextInItsPlaceAndTabOrder)
{
    // Each place is left, top, width and height in pixels. Edits have no fixed text, so theirs is
    // left empty.
    std::vector<DesignedControl> controls = {
        {"Label1", {8, 8, 95, 13}, "Player Executable* :"},
        {"Label4",
         {8, 28, 399, 13},
         "(*No path for system-wide player like 'mplayer2' or relative path to player on CD/DVD)"},
        {"Label5", {8, 44, 232, 13}, "(like 'player/zplayer' or 'apps\\players\\mdvdp.exe')"},
        {"CheckBox1", {296, 42, 129, 17}, "Viewer's own player"},
        {"Label2", {8, 68, 126, 13}, "Params (%s for Media file) :"},
        {"Label3", {8, 92, 42, 13}, "Codecs :"},
        {"Edit1", {140, 4, 285, 21}, {}},
        {"Edit2", {140, 64, 285, 21}, {}},
        {"Button2", {268, 260, 75, 25}, "Ok"},
        {"Button1", {348, 260, 75, 25}, "Cancel"},
    };
    // Rows are 24 pixels apart: row 6 has its top at 88 + 24 * 6 = 232 and ends at 253, just above
    // the buttons at 260. The browse buttons end at 408 + 17 = 425, level with the two wide edits.
    for (int row = 0; row < 7; ++row) {
        const int top = 88 + 24 * row;
        controls.push_back({QString("Edit%1").arg(3 + 2 * row), {64, top, 145, 21}, {}});
        controls.push_back({QString("Edit%1").arg(4 + 2 * row), {212, top, 193, 21}, {}});
        controls.push_back({QString("Button%1").arg(3 + row), {408, top, 17, 21}, "..."});
    }
    ExpectDesign(form, controls);
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_TRUE(
        form.windowFlags().testFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));

    // Tab does not follow the numbers throughout: the check box comes between the first two edits,
    // and "Cancel" (Button1) precedes "Ok" (Button2). The browse buttons come last, so typing
    // through the codec rows does not stop at them.
    QStringList expected = {"Edit1", "CheckBox1", "Edit2"};
    for (int n = 3; n <= 16; ++n)
        expected << QString("Edit%1").arg(n);
    expected << "Button1"
             << "Button2";
    for (int n = 3; n <= 9; ++n)
        expected << QString("Button%1").arg(n);
    EXPECT_EQ(TabOrder(Edit("Edit1")), expected);
}

TEST_F(SettingsDialog, OpensCentredOnTheScreenFirstAndLaterWhereItWasLeft)
{
    // The main window stands in a corner: the dialog still opens at the screen's centre.
    QWidget owner;
    owner.setGeometry(0, 0, 200, 150);
    owner.show();
    // Needs a form of its own, as the fixture's form has no parent and could not show a wrong
    // placement over the owner.
    TForm3 owned(StartDir(), &owner);
    owned.FillFromSettings(model);
    ExpectCentredFirstThenWhereLeft(owned, "Button1");
}

}  // namespace

namespace {

// Both "0" and an empty Command open with the box ticked, and confirming it unchanged keeps
// whichever was there. Ticking it over a named player stores "0"; unticking it stores the typed
// name.
TEST_F(SettingsDialog, TheViewersOwnPlayerIsOfferedForADiscWithoutOne)
{
    struct Case {
        std::string command;
        bool offered;        // ticked when the dialog opens
        bool tick;           // the author's choice
        QString typed;       // typed as the player when not ticked
        std::string stored;  // Command after "Ok"
    };
    const Case cases[] = {
        {"0", true, true, "", "0"},  // a new disc: left as it is
        {"", true, true, "", ""},
        {"mpv", false, true, "", "0"},     // the author chooses the viewer's own
        {"0", true, false, "vlc", "vlc"},  // the author names a player
        {"mpv", false, false, "mpv", "mpv"},
    };
    // One form serves all cases, so every filling must also undo the tick and the disabled edits
    // of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " -> " + c.stored);
        model.Command = c.command;
        model.Params = "--fs %s";
        form.FillFromSettings(model);
        auto* box = form.findChild<QCheckBox*>("CheckBox1");
        EXPECT_EQ(box->isChecked(), c.offered);
        EXPECT_EQ(Edit("Edit1")->isEnabled(), !c.offered);
        EXPECT_TRUE(ClosedWhileActing(form, [&] {
            // Clicks only when the box differs from the wanted state, since a click toggles it.
            // The point lies 4 pixels from the left edge, on the box itself.
            if (box->isChecked() != c.tick)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            EXPECT_EQ(Edit("Edit2")->isEnabled(), !c.tick);
            // The last case skips this, which checks that a player's name left untouched is stored
            // as it was.
            if (!c.tick && Edit("Edit1")->text() != c.typed) {
                Edit("Edit1")->clear();
                QTest::keyClicks(Edit("Edit1"), c.typed);
            }
            Click("Button2");
        }));
        EXPECT_EQ(model.Command, c.stored);
        // The params survive in each case, also when the ticked box has disabled their edit.
        EXPECT_EQ(model.Params, "--fs %s");
    }
}

}  // namespace
