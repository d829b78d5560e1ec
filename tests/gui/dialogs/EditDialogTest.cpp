// The media title editor, driven as the disc author uses it.

#include "dialogs/CopyProgress.h"
#include "dialogs/EditDialog.h"
#include "tests/gui/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>

namespace {

// The form is filled from entry and shown through ClosedWhileActing; the helpers find its controls
// by object name. Tests then read entry to see what Ok stored, or the seam records to see what the
// pickers asked for.
class EditDialog : public DialogSeams {
protected:
    QLineEdit* Edit(const char* name) { return form.findChild<QLineEdit*>(name); }
    QPlainTextEdit* Memo() { return form.findChild<QPlainTextEdit*>("Memo1"); }
    QPushButton* Button(const char* name) { return form.findChild<QPushButton*>(name); }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    // The old text is deleted by a key of its own, so an empty text still leaves the edit empty,
    // as the AllEmptied case needs. TypeText then sends the letters, accents included.
    void Retype(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeText(edit, text);
    }
    // Gives one string per text block, so a break at the very end shows up as a last empty string.
    QStringList MemoLines()
    {
        QStringList lines;
        for (QTextBlock block = Memo()->document()->begin(); block.isValid(); block = block.next())
            lines << block.text();
        return lines;
    }

    // StartDir() can be called here because the base class, with its temporary folders, is
    // complete before this member is built. SetUp has not run yet at that point.
    TForm2 form{StartDir(), nullptr};
    // The third value is the description and the fourth the video, unlike the order of the edits
    // in the dialog.
    CEntry entry{"Film One", "film1.jpg", "Line one\r\nLine two", "film1.avi"};
};

TEST_F(EditDialog, ShowsTheEntryAndFillingAnotherReplacesEveryField)
{
    // A lone 0xE9 followed by a blank is not valid UTF-8, so these bytes can only be meant as code
    // page 1252.
    entry.Title = "Caf\xe9 Noir";  // written on Windows: code page 1252
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the "e" would become part of \x9f.
    entry.Description =
        "Erste Zeile\r\nStra\xc3\x9f"
        "e";  // UTF-8
    form.FillFromEntry(entry);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        EXPECT_EQ(form.windowTitle(), "Edit Media Title");
        EXPECT_EQ(Edit("Edit1")->text(), QString::fromUtf8("Caf\u00e9 Noir"));
        EXPECT_EQ(Edit("Edit2")->text(), "film1.jpg");
        EXPECT_EQ(Edit("Edit3")->text(), "film1.avi");
        EXPECT_EQ(MemoLines(), QStringList({"Erste Zeile", QString::fromUtf8("Stra\u00dfe")}));
        // Typed and then cancelled, so the fill below has to replace text the user left behind as
        // well as the former entry's.
        QTest::keyClicks(Edit("Edit1"), " typed");
        Click("Button2");
    }));

    CEntry blank;
    // Filled without a showing: the fields must be emptied by FillFromEntry itself, not by the
    // dialog's opening.
    form.FillFromEntry(blank);
    EXPECT_EQ(Edit("Edit1")->text(), "");
    EXPECT_EQ(Edit("Edit2")->text(), "");
    EXPECT_EQ(Edit("Edit3")->text(), "");
    EXPECT_EQ(Memo()->toPlainText(), "");
}

// Declared ahead because the two types need each other: a case's function takes the fixture, and
// the fixture names the case type as its parameter.
class EditDialogOk;
struct TypingCase {
    const char* name;
    std::function<void(EditDialogOk&)> type;  // acts on the open dialog
    CEntry expected;
};
// googletest finds this by argument lookup and prints the case's name in its messages; without it
// the parameter would appear as raw bytes.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

// The helpers are protected in EditDialog, and the cases are free lambdas, so the using lines
// below make public just what those lambdas call.
class EditDialogOk : public EditDialog, public ::testing::WithParamInterface<TypingCase> {
public:
    // Lets a case reach the fixture's helpers.
    using EditDialog::Edit;
    using EditDialog::Memo;
    using EditDialog::Retype;
};

TEST_P(EditDialogOk, StoresWhatWasTyped)
{
    // The form keeps hold of this entry: Ok writes into the object it was filled from, which is
    // why the checks below read entry itself.
    form.FillFromEntry(entry);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        GetParam().type(*this);
        Click("Button1");
    }));
    EXPECT_EQ(entry.Title, GetParam().expected.Title);
    EXPECT_EQ(entry.Picture, GetParam().expected.Picture);
    EXPECT_EQ(entry.Video, GetParam().expected.Video);
    EXPECT_EQ(entry.Description, GetParam().expected.Description);
}

// Breaks are typed between the lines only. {"a", "b"} gives one break, {"last line", ""} ends in
// one, and an empty list just leaves the memo empty.
void TypeLines(QPlainTextEdit* memo, const QStringList& lines, Qt::KeyboardModifiers breakKeys = {})
{
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Delete);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(memo, Qt::Key_Return, breakKeys);
        QTest::keyClicks(memo, lines[i]);
    }
}

// The last function makes the case's name part of the test's name, so names must be unique and
// free of blanks and punctuation. Each case lists all four fields, which also shows that the
// fields it did not touch were stored unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditDialogOk,
    ::testing::Values(
        TypingCase{"EveryField",
                   [](EditDialogOk& t) {
                       t.Retype(t.Edit("Edit1"), "Film Two");
                       t.Retype(t.Edit("Edit2"), "covers\\film2.jpg");  // a folder is kept as typed
                       // The blanks at both ends are part of the expected value: nothing is
                       // trimmed on the way to the entry.
                       t.Retype(t.Edit("Edit3"), " film2.avi ");
                       // The description is stored with CR LF between lines and none after the
                       // last, giving "one\r\ntwo\r\nthree".
                       TypeLines(t.Memo(), {"one", "two", "three"});
                   },
                   {"Film Two", "covers\\film2.jpg", "one\r\ntwo\r\nthree", " film2.avi "}},
        TypingCase{"AllEmptied",
                   [](EditDialogOk& t) {
                       t.Retype(t.Edit("Edit1"), "");
                       t.Retype(t.Edit("Edit2"), "");
                       t.Retype(t.Edit("Edit3"), "");
                       TypeLines(t.Memo(), {});
                   },
                   {"", "", "", ""}},
        TypingCase{"DescriptionEndingInABreak",
                   [](EditDialogOk& t) {
                       TypeLines(t.Memo(), {"last line", ""});
                   },
                   {"Film One", "film1.jpg", "last line\r\n", "film1.avi"}},
        TypingCase{"ShiftEnterBreaksTheLineToo",
                   [](EditDialogOk& t) {
                       // Shift+Enter puts a line separator inside the same text block instead of
                       // starting a new block, yet it has to be stored as CR LF like a plain
                       // Enter.
                       TypeLines(t.Memo(), {"a", "b"}, Qt::ShiftModifier);
                   },
                   {"Film One", "film1.jpg", "a\r\nb", "film1.avi"}},
        TypingCase{
            "AccentTypedIsStoredInTheCodePage",
            [](EditDialogOk& t) { t.Retype(t.Edit("Edit1"), QString::fromUtf8("Cr\u00e8me")); },
            {"Cr\xe8me", "film1.jpg", "Line one\r\nLine two", "film1.avi"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditDialog, UnchangedFieldsKeepTheirBytesWhenOtherFieldsChange)
{
    // UTF-8 would be rewritten as code page 1252, the lone LF as CR LF and the no-break space
    // (0xA0) as a blank if the fields were converted back blindly.
    entry = {"Caf\xc3\xa9", "B\xe4r.jpg", "first\nsecond\xa0line", "\x81odd.avi"};
    // A copy is needed because Ok writes into entry itself.
    const CEntry before = entry;
    form.FillFromEntry(entry);
    // Ok without a single change: all four fields have to come back byte for byte, whatever
    // encoding or line ends they hold.
    EXPECT_TRUE(ClosedWhileActing(form, [&] { Click("Button1"); }));
    EXPECT_EQ(entry.Title, before.Title);
    EXPECT_EQ(entry.Picture, before.Picture);
    EXPECT_EQ(entry.Video, before.Video);
    EXPECT_EQ(entry.Description, before.Description);

    form.FillFromEntry(entry);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        // Moves the cursor to the end without selecting, so the letter is added to the name and
        // does not replace selected text.
        Edit("Edit3")->end(false);
        QTest::keyClicks(Edit("Edit3"), "x");
        Memo()->moveCursor(QTextCursor::End);
        QTest::keyClicks(Memo(), "!");
        Click("Button1");
    }));
    // Whether a field is converted is decided field by field: editing the video and the
    // description must not rewrite the title, which stays UTF-8.
    EXPECT_EQ(entry.Title, before.Title);
    EXPECT_EQ(entry.Picture, before.Picture);
    // Code page 1252 assigns no character to 0x81, yet the byte has to survive an edit elsewhere
    // in the same name.
    EXPECT_EQ(entry.Video, "\x81odd.avix");
    // Once edited, the description is stored in the memo's form, so the lone LF turns into CR LF.
    // The no-break space still has to remain 0xA0.
    EXPECT_EQ(entry.Description, "first\r\nsecond\xa0line!");
}

class EditDialogLeave;
// The dialog is passed beside the fixture because form is a protected member that the lambdas
// cannot reach.
struct LeaveCase {
    const char* name;
    std::function<void(EditDialogLeave&, QDialog&)> leave;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class EditDialogLeave : public EditDialog, public ::testing::WithParamInterface<LeaveCase> {
public:
    using EditDialog::Button;
    using EditDialog::Click;
};

TEST_P(EditDialogLeave, LeavesTheEntryAsItWas)
{
    const CEntry before = entry;
    form.FillFromEntry(entry);
    EXPECT_TRUE(ClosedWhileActing(form, [&] {
        // Every field is changed first, so a single one written to the entry on the way out would
        // show.
        QTest::keyClicks(Edit("Edit1"), " changed");
        QTest::keyClicks(Edit("Edit2"), "x");
        QTest::keyClicks(Edit("Edit3"), "y");
        QTest::keyClicks(Memo(), "z");
        GetParam().leave(*this, form);
    }));
    EXPECT_EQ(entry.Title, before.Title);
    EXPECT_EQ(entry.Picture, before.Picture);
    EXPECT_EQ(entry.Video, before.Video);
    EXPECT_EQ(entry.Description, before.Description);
}

// Three ways out that must all discard the typing: the Cancel button, closing the window as its
// close box does, and Enter while Cancel has the focus.
INSTANTIATE_TEST_SUITE_P(
    Ways, EditDialogLeave,
    ::testing::Values(LeaveCase{"Cancel", [](EditDialogLeave& t, QDialog&) { t.Click("Button2"); }},
                      LeaveCase{"CloseBox", [](EditDialogLeave&, QDialog& d) { d.close(); }},
                      LeaveCase{"EnterOnFocusedCancel",
                                [](EditDialogLeave& t, QDialog&) {
                                    QPushButton* cancel = t.Button("Button2");
                                    // The focus decides what Enter does: here it must press
                                    // Cancel, while EnterAndEscapePressNoButton expects the same
                                    // key in an edit to press nothing.
                                    cancel->setFocus();
                                    QTest::keyClick(cancel, Qt::Key_Return);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditDialog, EnterAndEscapePressNoButton)
{
    const CEntry before = entry;
    form.FillFromEntry(entry);
    // False is the point here: if one of the keys had pressed Ok, Cancel or the close box, the
    // dialog would have closed by itself.
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        QTest::keyClicks(Edit("Edit1"), " changed");
        QTest::keyClick(Edit("Edit1"), Qt::Key_Return);
        QTest::keyClick(Edit("Edit2"), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(Edit("Edit3"), Qt::Key_Escape);
        // With the cursor at the end the break gives a last empty line; at the start it would push
        // the text down and give a first empty one.
        Memo()->moveCursor(QTextCursor::End);
        QTest::keyClick(Memo(), Qt::Key_Return);
        QTest::keyClick(Memo(), Qt::Key_Escape);
        // Enter still does its work in the memo and adds a line, while Escape changes nothing
        // there.
        EXPECT_EQ(MemoLines(), QStringList({"Line one", "Line two", ""}));
        EXPECT_TRUE(form.isVisible());
    }));
    EXPECT_EQ(entry.Title, before.Title);
    EXPECT_EQ(entry.Description, before.Description);
}

// path is what the file dialog answers with, fileName what the edit must then show. An empty
// fileName stands for a path that names no file.
struct PickCase {
    const char* name;
    QString path;
    QString fileName;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class EditDialogPick : public EditDialog, public ::testing::WithParamInterface<PickCase> {};

// Both "..." buttons, each with its own dialog and its own receiving edit.
struct Picker {
    // Object names of the button clicked, the edit that takes the file name, and the other file
    // edit, which must keep its text.
    const char* button;
    const char* receiver;
    const char* other;
    QString title;
    QStringList firstFilterTakes;  // files the picker shows before the user changes its filter
};
const Picker Pickers[] = {
    {"Button3",
     "Edit2",
     "Edit3",
     "Select JPG-File for Cover-Display ...",
     {"cover.jpg", "cover.jpeg", "COVER.JPG"}},
    {"Button4",
     "Edit3",
     "Edit2",
     "",
     {"film.avi", "film.mpg", "film.mpeg", "film.mov", "film.mp4", "film.m4v", "film.mkv",
      "film.webm", "film.wmv", "FILM.MP4"}},
};

// Whether the first of a picker's filters shows the file, as the file dialog matches names.
bool FirstFilterTakes(const QString& filter, const QString& name)
{
    const QString first = FileDialogNameFilters(filter).value(0);
    // Takes the patterns from the last pair of parentheses, so a description may hold parentheses
    // of its own: "Covers (front) (*.jpg *.jpeg)" gives "*.jpg *.jpeg", which is then split at the
    // blank.
    const QString inParentheses = first.mid(first.lastIndexOf(u'(') + 1).chopped(1);
    // QDir::match ignores letter case, so a pattern "*.jpg" also takes "COVER.JPG".
    return QDir::match(inParentheses.split(u' '), name);
}

TEST_P(EditDialogPick, PutsTheNameWithoutFolderAndReturnsToTheDiscFolder)
{
    TestFolder outside;
    // Made once and used for both pickers, as each brings its file into a different folder of the
    // disc.
    const QString picked = MadePicked(outside, GetParam().path);
    for (const Picker& picker : Pickers) {
        SCOPED_TRACE(picker.button);
        // Filled anew and with the records cleared, so that each picker is judged alone: one
        // dialog recorded, and the other edit still showing the entry's own value.
        form.FillFromEntry(entry);
        fileDialogs.clear();
        nextFile = picked;
        EXPECT_FALSE(ClosedWhileActing(form, [&] {
            Click(picker.button);
            EXPECT_EQ(Edit(picker.receiver)->text(), GetParam().fileName);
            EXPECT_EQ(Edit(picker.other)->text(),
                      QString::fromStdString(picker.other == std::string("Edit2") ? entry.Picture
                                                                                  : entry.Video));
            // The seam moved the current folder elsewhere before answering, so this holds only if
            // the disc folder was made current again after the picker.
            EXPECT_EQ(CanonicalCurrentFolder(), StartDir());
        }));
        ASSERT_EQ(fileDialogs.size(), 1u);
        EXPECT_EQ(fileDialogs[0].owner, &form);
        EXPECT_EQ(fileDialogs[0].title, picker.title);
        for (const QString& name : picker.firstFilterTakes)
            EXPECT_TRUE(FirstFilterTakes(fileDialogs[0].filter, name)) << name.toStdString();
        EXPECT_FALSE(FirstFilterTakes(fileDialogs[0].filter, "notes.txt"));
        // A path that ends in a separator leaves the edit empty and names nothing that could be
        // looked for in the disc.
        if (!GetParam().fileName.isEmpty()) {
            // One side is a std::string so that the texts are compared; == on two char pointers
            // would compare addresses.
            const std::string folder =
                picker.receiver == std::string("Edit2") ? "/Images/" : "/Movies/";
            EXPECT_EQ(ReadBytes(StartDir() + folder + GetParam().fileName.toStdString()), "picked")
                << "the picked file is brought into the disc";
        }
    }
}

// Both separators count wherever they stand, and the last one decides: "C:\a\b/c.jpg" and
// "/a/b\c.jpg" both give "c.jpg". The long path has 5 x 201 + 16 = 1021 characters and passes 1023
// with the outside folder put before it, while each folder name stays at 200, within the usual
// limit of 255.
INSTANTIATE_TEST_SUITE_P(
    Paths, EditDialogPick,
    ::testing::Values(PickCase{"Backslashes", "C:\\covers\\film1.jpg", "film1.jpg"},
                      PickCase{"Slashes", "/media/disc/covers/film1.jpg", "film1.jpg"},
                      PickCase{"MixedLastIsSlash", "C:\\a\\b/c.jpg", "c.jpg"},
                      PickCase{"MixedLastIsBackslash", "/a/b\\c.jpg", "c.jpg"},
                      PickCase{"EndsInSeparator", "C:\\covers\\", ""},
                      PickCase{"NoSeparator", "film1.jpg", "film1.jpg"},
                      PickCase{
                          "LongerThanABufferOf1023",
                          (QString(200, QLatin1Char('d')) + "/").repeated(5) + "deeper\\film1.jpg",
                          "film1.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditDialog, CancelledPickerLeavesTheFieldAndStillReturnsToTheDiscFolder)
{
    form.FillFromEntry(entry);
    // No file to answer with means that the user cancelled the dialog.
    nextFile.reset();
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        for (const Picker& picker : Pickers) {
            Click(picker.button);
            // Checked after each click, because the second picker would hide a folder left wrong
            // by the first.
            EXPECT_EQ(CanonicalCurrentFolder(), StartDir()) << picker.button;
        }
        EXPECT_EQ(Edit("Edit2")->text(), "film1.jpg");
        EXPECT_EQ(Edit("Edit3")->text(), "film1.avi");
    }));
    EXPECT_EQ(fileDialogs.size(), 2u);
}

// Each showing puts the focus in "Movie Title", whichever button was used last: typing a title
// presses no button and stays in the dialog.
TEST_F(EditDialog, EveryShowingStartsInTheTitle)
{
    // The button of one round is the last one used before the next showing. The closing "Button2"
    // is there so that a showing after the picker button is checked too.
    for (const char* lastUsed : {"Button2", "Button1", "Button3", "Button2"}) {
        SCOPED_TRACE(lastUsed);
        form.FillFromEntry(entry);
        nextFile.reset();
        const bool closed = ClosedWhileActing(form, [&] {
            EXPECT_EQ(form.focusWidget(), Edit("Edit1"));
            Edit("Edit1")->selectAll();
            // Sent to whatever holds the focus, as real typing would be; were that a button, the
            // blank in "New title" would press it.
            QTest::keyClicks(form.focusWidget(), "New title");
            EXPECT_EQ(Edit("Edit1")->text(), "New title");
            EXPECT_TRUE(form.isVisible());
            Button(lastUsed)->setFocus();
            // Space presses the focused button, so that button really has the focus when the
            // showing ends.
            QTest::keyClick(Button(lastUsed), Qt::Key_Space);
        });
        // The picker button leaves the dialog open, so that round is ended by ClosedWhileActing;
        // Ok and Cancel close it themselves.
        EXPECT_EQ(closed, std::string(lastUsed) != "Button3");
        // Only the round with Ok stores the title. It is put back below, so that each round starts
        // from "Film One".
        EXPECT_EQ(entry.Title, std::string(lastUsed) == "Button1" ? "New title" : "Film One");
        entry.Title = "Film One";
    }
}

// The pickers start in the disc's own folders (whatever their letter case) until a file has been
// chosen; then they offer that file.
TEST_F(EditDialog, PickersStartInTheDiscFoldersThenOfferTheLastFile)
{
    // Upper case on purpose: the picker has to find this folder although the program's own name
    // for it is "Images".
    ASSERT_TRUE(QDir(QString::fromStdString(StartDir())).mkdir("IMAGES"));
    const QString images = QString::fromStdString(StartDir()) + "/IMAGES";
    const QString root = QString::fromStdString(StartDir());
    form.FillFromEntry(entry);
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        // Set once for both clicks: the first shows where the picker starts, the second that it
        // now offers the file just chosen.
        nextFile = images + "/cover.jpg";
        Click("Button3");
        Click("Button3");
        nextFile.reset();
        Click("Button4");  // no movies folder: the disc's root
    }));
    ASSERT_EQ(fileDialogs.size(), 3u);
    EXPECT_EQ(fileDialogs[0].folder, images);
    EXPECT_EQ(fileDialogs[0].file, "");
    EXPECT_EQ(fileDialogs[1].file, images + "/cover.jpg");
    EXPECT_EQ(fileDialogs[2].folder, root);
    // The cover chosen through Button3 must not be offered here: each picker remembers its own
    // last file.
    EXPECT_EQ(fileDialogs[2].file, "");
}

TEST_F(EditDialog, OpensCentredOnTheScreenFirstAndLaterWhereItWasLeft)
{
    // The main window stands in a corner: the dialog still opens at the screen's centre.
    QWidget owner;
    owner.setGeometry(0, 0, 200, 150);
    owner.show();
    // Declared after owner, so it is destroyed first. In the other order the owner would delete
    // its child, which lives on the stack.
    TForm2 owned(StartDir(), &owner);
    owned.FillFromEntry(entry);
    ExpectCentredFirstThenWhereLeft(owned, "Button2");
}

TEST_F(EditDialog, DesignShowsEveryControlWithItsTextInItsPlaceAndTabOrder)
{
    // Edits, memo and buttons must match exactly, labels may grow to the right. Label2 starts at x
    // 8 and Edit2 at x 80, so that label has 72 pixels against its designed 69. The call also
    // leaves the form shown for the checks that follow.
    ExpectDesign(form, {
                           {"Label1", {8, 8, 58, 13}, "Movie Title :"},
                           {"Label2", {8, 32, 69, 13}, "DVD-Picture* :"},
                           {"Label3", {8, 56, 56, 13}, "Video-File* :"},
                           {"Label4", {8, 80, 59, 13}, "Description :"},
                           {"Label5", {8, 180, 68, 13}, "(*without path)"},
                           {"Edit1", {80, 4, 285, 21}, {}},
                           {"Edit2", {80, 28, 265, 21}, {}},
                           {"Edit3", {80, 52, 265, 21}, {}},
                           {"Memo1", {80, 76, 285, 97}, {}},
                           {"Button1", {212, 180, 75, 25}, "Ok"},
                           {"Button2", {292, 180, 75, 25}, "Cancel"},
                           {"Button3", {348, 28, 17, 21}, "..."},
                           {"Button4", {348, 52, 17, 21}, "..."},
                       });
    EXPECT_EQ(form.font().pixelSize(), 11);
    // testFlags() asks for every bit given, so minimise, maximise and close must all be offered,
    // unlike in the about box.
    EXPECT_TRUE(
        form.windowFlags().testFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    EXPECT_EQ(Memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Not the order on screen: the two "..." buttons stand beside their edits, but Tab reaches
    // them last, after Ok and Cancel.
    EXPECT_EQ(TabOrder(Edit("Edit1")), QStringList({"Edit1", "Edit2", "Edit3", "Memo1", "Button1",
                                                    "Button2", "Button3", "Button4"}));
}

}  // namespace

namespace {

// A file from elsewhere with the name of another file of the disc: never copied over it.
TEST_F(EditDialog, AnotherFileOfTheSameNameIsKeptAndAFreeNameOffered)
{
    WriteBytes(StartDir() + "/Images/film1.jpg", "the disc's own cover");
    TestFolder outside;
    WriteBytes(outside.File("film1.jpg"), "another cover");
    nextFile = QString::fromStdString(outside.File("film1.jpg"));
    // No has to come first: Yes creates "film1 (2).jpg" with these very bytes, after which picking
    // the file asks nothing, as the end of this test shows.
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        form.FillFromEntry(entry);
        // The entry's own picture is "film1.jpg" as well, so the edit is emptied to tell a refused
        // copy from one that put that name in.
        Edit("Edit2")->clear();
        answers = {answer};
        boxes.clear();
        EXPECT_FALSE(ClosedWhileActing(form, [&] { Click("Button3"); }));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Question");
        EXPECT_EQ(boxes[0].text,
                  "Images already holds another file named \"film1.jpg\".\nCopy "
                  "this one as \"film1 (2).jpg\" ?");
        EXPECT_EQ(Edit("Edit2")->text(), answer == MessageAnswer::Yes ? "film1 (2).jpg" : "");
    }
    EXPECT_EQ(ReadBytes(StartDir() + "/Images/film1.jpg"), "the disc's own cover");
    EXPECT_EQ(ReadBytes(StartDir() + "/Images/film1 (2).jpg"), "another cover");

    // Picked again, the same bytes are found there: no question, no third copy.
    form.FillFromEntry(entry);
    boxes.clear();
    EXPECT_FALSE(ClosedWhileActing(form, [&] { Click("Button3"); }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Edit("Edit2")->text(), "film1 (2).jpg");
    // Exactly two names, so neither a "film1 (3).jpg" nor a leftover of the copy exists. The blank
    // sorts before the dot, hence the copy comes first.
    EXPECT_EQ(FolderNames(StartDir() + "/Images"),
              (std::vector<std::string>{"film1 (2).jpg", "film1.jpg"}));
}

TEST_F(EditDialog, ALargeVideoShowsItsProgressAndCancellingLeavesNothing)
{
    TestFolder outside;
    // 70 << 20 is 73,400,320 bytes, enough for the copy to go on in steps that let the progress
    // window appear.
    WriteBytes(outside.File("long film.mp4"), std::string(70 << 20, 'v'));
    nextFile = QString::fromStdString(outside.File("long film.mp4"));
    form.FillFromEntry(entry);
    QString shownLabel;
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        // Whoever looks at the copy while it runs sees its progress, and cancels it.
        QTimer watch;
        // Runs only if the copy lets events through while it works. WasCancelled() keeps a later
        // tick from cancelling a second time.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<CopyProgress*>(window);
                if (progress && progress->isVisible() && !progress->WasCancelled()) {
                    shownLabel = progress->LabelText();
                    progress->Cancel();
                }
            }
        });
        // Started before the click, because Click returns only when the copy has ended and would
        // leave nothing to watch.
        watch.start(0);
        Click("Button4");
    }));
    EXPECT_EQ(shownLabel, "Copying long film.mp4 into Movies ...");
    EXPECT_EQ(Edit("Edit3")->text(), "film1.avi") << "the field keeps its video";
    EXPECT_TRUE(FolderNames(StartDir() + "/Movies").empty()) << "nothing of the copy is left";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditDialog, ADroppedPictureIsTheCoverAndADroppedVideoTheVideo)
{
    TestFolder outside;
    WriteBytes(outside.File("Holiday.JPG"), "a cover");
    WriteBytes(outside.File("holiday.mkv"), "a film");
    WriteBytes(outside.File("notes.txt"), "notes");
    form.FillFromEntry(entry);
    EXPECT_FALSE(ClosedWhileActing(form, [&] {
        // "Holiday.JPG" also shows that the ending is recognised in capitals, and the text file
        // that other kinds are refused.
        for (const char* name : {"Holiday.JPG", "holiday.mkv", "notes.txt"}) {
            // The drag events only point to this object, so it has to outlive both of them.
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromStdString(outside.File(name)))});
            const QPoint at = form.rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&form, &enter);
            EXPECT_EQ(enter.isAccepted(), std::string(name) != "notes.txt") << name;
            // A refused drag is never followed by a drop, so none is sent for the text file.
            if (!enter.isAccepted())
                continue;
            const QString cover = Edit("Edit2")->text(), video = Edit("Edit3")->text();
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&form, &drop);
            // The drop is answered first; the file comes in on the editor's next turn.
            EXPECT_EQ(Edit("Edit2")->text(), cover) << name;
            EXPECT_EQ(Edit("Edit3")->text(), video) << name;
            // Runs what the drop left queued. Without it the last file could still be waiting when
            // the dialog is closed.
            QCoreApplication::processEvents();
        }
    }));
    // Both names are still there at the end, so the video dropped second did not disturb the cover
    // and the refused file changed neither.
    EXPECT_EQ(Edit("Edit2")->text(), "Holiday.JPG");
    EXPECT_EQ(Edit("Edit3")->text(), "holiday.mkv");
    EXPECT_EQ(ReadBytes(StartDir() + "/Images/Holiday.JPG"), "a cover");
    EXPECT_EQ(ReadBytes(StartDir() + "/Movies/holiday.mkv"), "a film");
}

}  // namespace
