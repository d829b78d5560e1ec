#include "dialogs/EditDialog.h"

#include "catalogue/Catalogue.h"
#include "dialogs/BringIntoDisc.h"
#include "dialogs/FieldText.h"
#include "platform/DiscText.h"
#include "ui_EditDialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

QPointer<TForm2> Form2;

namespace {

const QString PictureTitle = QStringLiteral("Select JPG-File for Cover-Display ...");
const QString PictureFilter = QStringLiteral("JPEG-Files|*.jpg;*.jpeg|All Files (*.*)|*.*");
// First every container in common use, then the old formats one by one.
const QString VideoFilter = QStringLiteral(
    "Video-Files|*.avi;*.mp4;*.m4v;*.mkv;*.webm;*.mov;*.mpg;*.mpeg;*.wmv;*.ogv;*.ts;*.vob|"
    "AVI-Files (*.avi)|*.avi|MPG-Files (*.mpg,*.mpeg)|*.mpg;*.mpeg|"
    "Quicktime-Files (*.mov)|*.mov|All Files (*.*)|*.*");

}  // namespace

TForm2::TForm2(std::string startDir, QWidget* owner)
    : ModalForm(owner), ui(std::make_unique<Ui::TForm2>()), StartDir(std::move(startDir))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    UseFormLook();
    setAcceptDrops(true);

    connect(ui->Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
}

TForm2::~TForm2() = default;

void TForm2::FillFromEntry(CEntry& entry)
{
    ShowField(ui->Edit1, entry.Title);
    ShowField(ui->Edit2, entry.Picture);
    ShowField(ui->Edit3, entry.Video);
    ui->Memo1->setPlainText(DiscText(entry.Description));
    ShownDescription = ui->Memo1->document()->toRawText();
    EditedEntry = &entry;
}

// Every showing starts in "Movie Title": the author opened the editor to type, and a button
// focused from the last showing would take the first blank as a click.
void TForm2::showEvent(QShowEvent* event)
{
    ModalForm::showEvent(event);
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm2::Button1Click()
{
    if (EditedEntry) {
        EditedEntry->Title = DiscBytes(ui->Edit1->text(), EditedEntry->Title);
        EditedEntry->Picture = DiscBytes(ui->Edit2->text(), EditedEntry->Picture);
        EditedEntry->Video = DiscBytes(ui->Edit3->text(), EditedEntry->Video);
        EditedEntry->Description = DescriptionBytes();
    }
    accept();
}

std::string TForm2::DescriptionBytes() const
{
    // The memo turns every kind of line end into its own line break; a description the author
    // left alone keeps the line ends it was read with.
    const QString shown = ui->Memo1->document()->toRawText();
    if (shown == ShownDescription)
        return EditedEntry->Description;
    return DiscBytes(CrLfLines(shown), EditedEntry->Description);
}

void TForm2::Button2Click() { reject(); }

void TForm2::Button3Click()
{
    PickFileName(ui->Edit2, PictureTitle, PictureFilter, OpenDialog1, PicturesFolder);
}

void TForm2::Button4Click()
{
    PickFileName(ui->Edit3, QString(), VideoFilter, OpenDialog2, VideosFolder);
}

void TForm2::PickFileName(QLineEdit* receiver, const QString& title, const QString& filter,
                          OpenFileDialogState& dialog, const char* discFolder)
{
    if (const std::optional<QString> path =
            PickOpenFile(this, title, filter, dialog, DiscFolderToStartIn(StartDir, discFolder)))
        BringIn(receiver, discFolder, *path);
}

// The disc must hold what its catalogue names: a file from elsewhere is copied in first.
void TForm2::BringIn(QLineEdit* receiver, const char* discFolder, const QString& path)
{
    if (const std::optional<QString> name = BringIntoDisc(this, StartDir, discFolder, path))
        receiver->setText(*name);
}

// A picture dropped on the editor is the cover, a video the movie's video.
namespace {

std::optional<QString> DroppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls()[0].isLocalFile())
        return std::nullopt;
    return data->urls()[0].toLocalFile();
}

}  // namespace

void TForm2::dragEnterEvent(QDragEnterEvent* event)
{
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (file && (IsPictureFileName(*file) || IsVideoFileName(*file)))
        event->acceptProposedAction();
}

void TForm2::dropEvent(QDropEvent* event)
{
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (!file)
        return;
    event->acceptProposedAction();
    // Copied after the drop is answered, so that the file manager is not held up meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, dropped = *file] {
            if (IsPictureFileName(dropped))
                BringIn(ui->Edit2, PicturesFolder, dropped);
            else if (IsVideoFileName(dropped))
                BringIn(ui->Edit3, VideosFolder, dropped);
        },
        Qt::QueuedConnection);
}
