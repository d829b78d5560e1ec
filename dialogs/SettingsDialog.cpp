/*
 * Edits a Catalogue in place. FillFromSettings copies its command, parameters and codecs into the
 * fields and remembers its address; Button2Click writes the fields back through that pointer, so
 * the Catalogue must still exist then. Until a fill has happened, "Ok" does nothing. A codec row
 * is one index shared by its two edits, its browse button and its remembered bytes.
 */
#include "dialogs/SettingsDialog.h"

#include "catalogue/Catalogue.h"
#include "catalogue/LaunchText.h"
#include "dialogs/BringIntoDisc.h"
#include "dialogs/FieldText.h"
#include "look/DesignColours.h"
#include "platform/DiscText.h"
#include "platform/MessageBox.h"
#include "ui_SettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QPalette>

QPointer<TForm3> Form3;

// "Ok" rebuilds the codec list from the rows alone, so with fewer rows than codecs the surplus
// would be lost.
static_assert(TForm3::CodecRows == MaxCodecs, "one dialog row per codec the catalogue can hold");

namespace {

const QString CodecTitle = QStringLiteral("Select Codec Executable ...");
const QString CodecFilter = QStringLiteral("*.exe|*.exe|All Files (*.*)|*.*");

QColor WindowColour() { return QApplication::palette().color(QPalette::Base); }

void SetBackground(QLineEdit* edit, const QColor& colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

}  // namespace

TForm3::TForm3(std::string startDir, QWidget* owner)
    : ModalForm(owner), ui(std::make_unique<Ui::TForm3>()), StartDir(std::move(startDir))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    UseFormLook();

    // The three lists must stay in step, as their index is the row: row 0 is Edit3, Edit4 and
    // Button3, row 6 is Edit15, Edit16 and Button9.
    NameEdits = {ui->Edit3, ui->Edit5, ui->Edit7, ui->Edit9, ui->Edit11, ui->Edit13, ui->Edit15};
    ExeEdits = {ui->Edit4, ui->Edit6, ui->Edit8, ui->Edit10, ui->Edit12, ui->Edit14, ui->Edit16};
    BrowseButtons = {ui->Button3, ui->Button4, ui->Button5, ui->Button6,
                     ui->Button7, ui->Button8, ui->Button9};

    // toggled also fires when setChecked changes the state from code, not just on the user's
    // click.
    connect(ui->CheckBox1, &QCheckBox::toggled, this, &TForm3::CheckBox1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    for (unsigned row = 0; row < CodecRows; ++row)
        connect(BrowseButtons[row], &QPushButton::clicked, this, [this, row] { BrowseCodec(row); });
}

TForm3::~TForm3() = default;

QLineEdit* TForm3::CodecNameEdit(unsigned row) const
{
    return row < CodecRows ? NameEdits[row] : nullptr;
}

QLineEdit* TForm3::CodecExeEdit(unsigned row) const
{
    return row < CodecRows ? ExeEdits[row] : nullptr;
}

void TForm3::FillFromSettings(Catalogue& mainForm)
{
    ShowField(ui->Edit1, mainForm.Command);
    ShowField(ui->Edit2, mainForm.Params);
    ui->CheckBox1->setChecked(IsPlayerUnset(mainForm.Command));
    // setChecked emits nothing when the box already has that state, so the handler is called
    // directly to bring the two edits in line. It reads Edit1, which therefore has to be filled
    // first.
    CheckBox1Click(ui->CheckBox1->isChecked());
    // Every row is reset before the codecs go in: a shorter list leaves no texts of an earlier
    // fill behind, and red marks from a refused "Ok" disappear.
    for (unsigned row = 0; row < CodecRows; ++row) {
        CodecNameEdit(row)->clear();
        SetBackground(CodecNameEdit(row), WindowColour());
        CodecExeEdit(row)->clear();
        SetBackground(CodecExeEdit(row), WindowColour());
        ShownCodecs[row] = {};
    }
    for (unsigned row = 0; row < CodecRows && row < mainForm.Codecs.size(); ++row) {
        const Codec& codec = *mainForm.Codecs[row];
        ShowField(CodecNameEdit(row), codec.Name);
        ShowField(CodecExeEdit(row), codec.Executable);
        // The original bytes are copied here because "Ok" clears the list they came from before it
        // converts the rows.
        ShownCodecs[row] = {codec.Name, codec.Executable};
    }
    MainForm = &mainForm;
}

void TForm3::Button2Click()
{
    if (!MainForm)
        return;
    // The bytes held so far go along with the text, as for the codec rows below. A command that
    // already counts as unset is left as it is when the box is ticked.
    if (!ui->CheckBox1->isChecked())
        MainForm->Command = DiscBytes(ui->Edit1->text(), MainForm->Command);
    else if (!IsPlayerUnset(MainForm->Command)) {
        // What a catalogue without a player is read with. (Swapped in: GCC 12 warns falsely of
        // overlapping copies on assigning a short literal.)
        std::string unset(1, '0');
        MainForm->Command.swap(unset);
    }
    MainForm->Params = DiscBytes(ui->Edit2->text(), MainForm->Params);

    bool valid = true;
    ClearList(MainForm->Codecs);
    // Rows with both texts are appended in order and blank rows are skipped, so gaps close: with
    // only rows 0 and 2 filled, the list gets two codecs, and the next fill shows them in rows 0
    // and 1.
    for (unsigned row = 0; row < CodecRows; ++row) {
        // Blanks are content: only a field without any character is empty.
        const QString name = CodecNameEdit(row)->text();
        const QString executable = CodecExeEdit(row)->text();
        if (!name.isEmpty() && !executable.isEmpty()) {
            Codec& codec = AppendCodec(MainForm->Codecs);
            codec.Name = DiscBytes(name, ShownCodecs[row].Name);
            codec.Executable = DiscBytes(executable, ShownCodecs[row].Executable);
        } else if (name.isEmpty() && !executable.isEmpty()) {
            // Half a row is no codec: the edit that lacks its text turns red and the dialog will
            // stay open.
            SetBackground(CodecNameEdit(row), clRed);
            valid = false;
        } else if (!name.isEmpty() && executable.isEmpty()) {
            SetBackground(CodecExeEdit(row), clRed);
            valid = false;
        }
    }

    if (valid)
        accept();
    else
        ShowMessageBox(this, QStringLiteral("Please verify your settings"), QStringLiteral("Error"),
                       MessageButtons::Ok);
}

void TForm3::Button1Click() { reject(); }

// The viewer's own player needs neither a player nor its template; unticked, the author names one.
void TForm3::CheckBox1Click(bool viewersOwn)
{
    ui->Edit1->setEnabled(!viewersOwn);
    ui->Edit2->setEnabled(!viewersOwn);
    // The stored mark for "no player", such as "0", is not a program name, so it is removed once
    // the edit opens for typing. Focus moves only in a visible dialog, not while a hidden one is
    // being filled.
    if (!viewersOwn && IsPlayerUnset(DiscBytes(ui->Edit1->text()))) {
        ui->Edit1->clear();
        if (isVisible())
            ui->Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void TForm3::BrowseCodec(unsigned row)
{
    QLineEdit* receiver = CodecExeEdit(row);
    if (!receiver)
        return;
    // All rows share OpenDialog1, so the picker's state carries over from one row to the next.
    const std::optional<QString> path =
        PickOpenFile(this, CodecTitle, CodecFilter, OpenDialog1,
                     DiscFolderToStartIn(StartDir, InstallersFolder));
    if (!path)
        return;
    // The installer is started from the disc's folder: one from elsewhere is copied in first.
    if (const std::optional<QString> name = BringIntoDisc(this, StartDir, InstallersFolder, *path))
        receiver->setText(*name);
}
