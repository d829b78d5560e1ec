#include "app/Launcher.h"

#include "app/FocusRing.h"
#include "app/LauncherAccessible.h"
#include "app/MakeDiscImage.h"
#include "app/ProblemList.h"
#include "app/StoredPicture.h"
#include "app/WindowFit.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/LaunchText.h"
#include "dialogs/AboutBox.h"
#include "dialogs/BringIntoDisc.h"
#include "dialogs/EditDialog.h"
#include "dialogs/SettingsDialog.h"
#include "look/DesignColours.h"
#include "look/LinkLabel.h"
#include "platform/CoverCache.h"
#include "platform/DesignFont.h"
#include "platform/DiscPageFiles.h"
#include "platform/DiscPath.h"
#include "platform/DiscText.h"
#include "platform/DrawnCover.h"
#include "platform/InitDiscFolder.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"
#include "system/CurrentDir.h"
#include "system/DiscEncoding.h"
#include "ui_Launcher.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cmath>
#include <cstring>

TForm1* Form1 = nullptr;

namespace {

constexpr const char* CantLoadPrefix = "Can't load file -> ";

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The dialogs belong to the main window and are made on their first showing: nothing a user sees
// before depends on them, and the start-up is quicker without them. Their state is first set
// just before that showing, as it would be had they been made at start-up. The main window's
// own are also known by their global names.
template <typename Form, typename... Arguments>
Form& MadeOnFirstShowing(Form*& form, QPointer<Form>& global, const TForm1* window,
                         Arguments&&... arguments)
{
    if (!form) {
        form = new Form(std::forward<Arguments>(arguments)...);
        if (Form1 == window)
            global = form;
    }
    return *form;
}

}  // namespace

TForm1::TForm1(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    setFixedSize(DesignSize);

    // The window is black, and so is what its controls take from it (the buttons' outline). The
    // controls stand on Panel1, a bare widget as large as the window: Qt gives it its own copy of
    // the window's palette, and the controls share that one copy. The style keeps a button once
    // drawn by the size, the state and the palette's copy, so the buttons of one size are drawn
    // once; standing on the window itself, each control would get a copy of its own and every
    // button would be drawn anew.
    setAutoFillBackground(true);
    SetColour(this, QPalette::Window, clBlack);

    ui->Label1->setAutoFillBackground(true);
    SetColour(ui->Label1, QPalette::Window, clBlack);
    SetColour(ui->Label1, QPalette::WindowText, clRed);
    SetTextColour(ui->Label2, clBlue);

    QPalette memo = ui->Memo1->palette();
    memo.setColor(QPalette::Base, clBlack);
    memo.setColor(QPalette::Text, clSilver);
    ui->Memo1->setPalette(memo);
    ui->Memo1->document()->setDocumentMargin(0);

    ShowStoredPicture(ui->Image3, QStringLiteral(":/background.pixels"));
    ShowStoredPicture(ui->Image2, QStringLiteral(":/header.pixels"));
    // The artwork is decoration: the pointer passes through it to the window (which a viewer can
    // drag by it), and a screen reader does not read it.
    ui->Image3->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->Image2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Ring = new FocusRing(ui->Panel1);
    InstallLauncherAccessibility();
    ui->Memo1->setAccessibleName(QStringLiteral("Description"));

    for (int n = 11; n <= 17; ++n)
        Button(n)->hide();
    // The disc check and the image are the author's: shown by the first activation in edit mode.
    ui->Problems->hide();
    ui->MakeImage->hide();
    ui->CheckLine->hide();
    SetColour(ui->CheckLine, QPalette::WindowText, clSilver);

    StartDir = CurrentFolder();
    // In edit mode, videos dropped on the window become movies.
    setAcceptDrops(true);
    ConnectHandlers();
    FormCreate();
}

TForm1::~TForm1()
{
    FormDestroy();
    if (Form1 == this)
        Form1 = nullptr;
}

QPushButton* TForm1::Button(int n) const
{
    return ui->Panel1->findChild<QPushButton*>(QStringLiteral("Button%1").arg(n),
                                               Qt::FindDirectChildrenOnly);
}

QPushButton* TForm1::AddButton() const { return ui->Add; }
QPushButton* TForm1::DeleteButton() const { return ui->Delete; }
QPushButton* TForm1::GenericButton() const { return ui->Generic; }
QPushButton* TForm1::SaveButton() const { return ui->Save; }
QPushButton* TForm1::InitButton() const { return ui->Init; }
QPushButton* TForm1::ExitButton() const { return ui->Exit; }
QPushButton* TForm1::ProblemsButton() const { return ui->Problems; }
QPushButton* TForm1::MakeImageButton() const { return ui->MakeImage; }
QLabel* TForm1::CheckLine() const { return ui->CheckLine; }
QLabel* TForm1::CoverArea() const { return ui->Image1; }
QLabel* TForm1::StatusLine() const { return ui->Label1; }
QLabel* TForm1::AboutLink() const { return ui->Label2; }
QPlainTextEdit* TForm1::Description() const { return ui->Memo1; }
QWidget* TForm1::FocusMark() const { return Ring; }

void TForm1::ConnectHandlers()
{
    for (int n = 1; n <= MovieButtonCount + CodecButtonCount; ++n)
        connect(Button(n), &QPushButton::clicked, this, [this, n] { RunItem(n - 1); });
    for (int n = 1; n <= MovieButtonCount; ++n) {
        // Every movement over a movie button counts, not only while a mouse button is held.
        Button(n)->setMouseTracking(true);
        Button(n)->installEventFilter(this);
    }
    new LinkLabelEvents(
        ui->Label2, [this] { Label2MouseEnter(); }, [this] { Label2MouseLeave(); },
        [this] { Label2Click(); });
    connect(ui->Add, &QPushButton::clicked, this, &TForm1::AddClick);
    connect(ui->Delete, &QPushButton::clicked, this, &TForm1::DeleteClick);
    connect(ui->Init, &QPushButton::clicked, this, &TForm1::InitClick);
    connect(ui->Save, &QPushButton::clicked, this, &TForm1::SaveClick);
    connect(ui->Generic, &QPushButton::clicked, this, &TForm1::GenericClick);
    connect(ui->Exit, &QPushButton::clicked, this, &TForm1::ExitClick);
    connect(ui->Problems, &QPushButton::clicked, this, &TForm1::ProblemsClick);
    connect(ui->MakeImage, &QPushButton::clicked, this, &TForm1::MakeImageClick);
}

void TForm1::FormCreate()
{
    for (int i = 0; i < MovieButtonCount; ++i)
        MovieButtons[i] = Button(i + 1);
    Selected = -1;
    Modified = false;
    LoadCatalogue();
    Saved = ValuesOf(*this);
}

// Opening a dialog and leaving it without a change, or undoing a change, leaves nothing to save.
void TForm1::NoteChanges() { Modified = ValuesOf(*this) != Saved; }

void TForm1::FormDestroy()
{
    ClearList(Entries);
    ClearList(Codecs);
}

void TForm1::LoadCatalogue()
{
    CatalogueReading reading;
    ::LoadCatalogue(
        *this, CatalogueFileName,
        [this](const std::string& text, const std::string& caption) {
            ShowMessageBox(this, DiscText(text), DiscText(caption));
        },
        &reading);
    CatalogueMissing = reading.error == std::errc::no_such_file_or_directory;
    RefreshMenu(true);
}

// A folder without a catalogue would show an empty black window: one line says why, and to the
// author what makes it a disc. A line and not a box: it asks nothing, stays in sight while the
// author works, and goes with the first movie's preview.
void TForm1::ShowFolderHint()
{
    if (!CatalogueMissing || !Entries.empty())
        return;
    ShowStatus(EditMode
                   ? QStringLiteral("No pelmo.ini here: Init prepares a disc, Add Movie adds a "
                                    "movie")
                   : QStringLiteral("No pelmo.ini here: no movie menu"));
}

void TForm1::RefreshMenu(bool noFocus)
{
    for (int i = 0; i < MovieButtonCount; ++i) {
        if (i < static_cast<int>(Entries.size())) {
            ShowTitle(MovieButtons[i], Entries[i]->Title);
            MovieButtons[i]->setAccessibleDescription(DiscText(Entries[i]->Description));
            MovieButtons[i]->show();
        } else {
            MovieButtons[i]->hide();
        }
    }
    for (int j = 0; j < CodecButtonCount; ++j) {
        QPushButton* button = Button(MovieButtonCount + 1 + j);
        if (j < static_cast<int>(Codecs.size())) {
            ShowTitle(button, Codecs[j]->Name);
            button->show();
        } else {
            button->hide();
        }
    }
    if (!Entries.empty())
        ShowPreview(0, noFocus);
}

// A caption as long as its button has room for: a longer one shows its beginning and an ellipsis,
// and the whole of it as the button's tip. A screen reader always gets the whole caption, and a
// caption in a right-to-left script is laid out from the right.
void TForm1::ShowTitle(QPushButton* button, const std::string& title)
{
    const QString whole = DiscText(title);
    const int room = MovieTitleRoom(button->width());
    // Every refresh captions every button: one that shows this title at this size already is
    // left as it is (measuring a title costs as much as making a control).
    const char* const shownRoom = "titleRoom";
    if (button->accessibleName() == whole && !button->text().isEmpty() &&
        button->property(shownRoom).toInt() == room)
        return;
    button->setProperty(shownRoom, room);
    const QFontMetrics metrics = button->fontMetrics();
    // Most titles fit with room to spare, which the letters' own widths tell at less cost than
    // laying the title out (in the Latin scripts shaping only narrows it: kerning, ligatures); a
    // margin covers the rounding of each letter's width.
    int letters = 0;
    for (qsizetype i = 0; i < whole.size() && letters <= room; ++i)
        letters += metrics.horizontalAdvance(whole[i]);
    const QString shown =
        letters + 2 <= room ? whole : metrics.elidedText(whole, Qt::ElideRight, room);
    // A '&' in a title is a character, not the mark of a keyboard shortcut.
    button->setText(QString(shown).replace(QStringLiteral("&"), QStringLiteral("&&")));
    button->setToolTip(shown == whole ? QString() : whole);
    button->setAccessibleName(whole);
    button->setLayoutDirection(whole.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

// The cover is drawn for the device pixels it covers: a screen of twice the density gets a cover
// decoded at twice the size, not one blown up.
qreal TForm1::CoverPixelRatio() const { return devicePixelRatioF(); }

void TForm1::ShowPreview(int index, bool noFocus)
{
    if (index == Selected)
        return;
    const CEntry& entry = *Entries[index];
    const QString description =
        DiscText(entry.Description).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A description in a right-to-left script reads from the right edge.
    const bool rightToLeft = description.isRightToLeft();
    QTextOption direction = ui->Memo1->document()->defaultTextOption();
    direction.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    direction.setAlignment((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    ui->Memo1->document()->setDefaultTextOption(direction);
    ui->Memo1->setPlainText(description);
    const QString title = DiscText(entry.Title);
    ui->Image1->setAccessibleName(QStringLiteral("Cover of %1").arg(title));
    ui->Image1->setAccessibleDescription(description);

    // A movie without a cover is no failure to load one: the area stays black, with no line.
    const qreal ratio = CoverPixelRatio();
    CoverPixels = (QSizeF(ui->Image1->size()) * ratio).toSize();
    QImage cover;
    QString status;
    if (!entry.Picture.empty()) {
        const std::string picture = JoinPath(ImagesPrefix, entry.Picture);
        cover = DrawnCover(Covers, ResolveDiscPath(StartDir, picture), ui->Image1->size(), ratio);
        if (cover.isNull())
            status = DiscText(JoinPath(CantLoadPrefix, ShownDiscPath(StartDir, picture)));
    }
    ShowStatus(status);
    ShowCover(cover);

    if (!noFocus)
        MovieButtons[index]->setFocus(Qt::MouseFocusReason);
    Selected = index;
}

// Fills the whole cover area with the drawn cover, or with black when there is none.
void TForm1::ShowCover(const QImage& drawn)
{
    if (!drawn.isNull()) {
        ui->Image1->setPixmap(QPixmap::fromImage(drawn));
        return;
    }
    QImage black(CoverPixels, QImage::Format_RGB32);
    black.setDevicePixelRatio(CoverPixelRatio());
    black.fill(clBlack);
    ui->Image1->setPixmap(QPixmap::fromImage(black));
}

void TForm1::ShowStatus(const QString& text)
{
    // The status line is as wide as its text, and not there at all without one: a screen reader
    // would offer an empty line as a nameless label.
    ui->Label1->setText(text);
    ui->Label1->setHidden(text.isEmpty());
    ui->Label1->resize(text.isEmpty() ? 0 : ui->Label1->sizeHint().width(),
                       qRound(13 * WindowScale));
    PlaceCheckLine();
}

// The check line follows the status line on its row, as far as the cover area's right edge.
void TForm1::PlaceCheckLine()
{
    const int gap = qRound(12 * WindowScale);
    const int left =
        ui->Label1->width() > 0 ? ui->Label1->x() + ui->Label1->width() + gap : ui->Label1->x();
    const int right = ui->Image1->x() + ui->Image1->width();
    const QString full = ui->CheckLine->toolTip();
    const QString shown =
        ui->CheckLine->fontMetrics().elidedText(full, Qt::ElideRight, std::max(0, right - left));
    ui->CheckLine->setText(shown);
    ui->CheckLine->setGeometry(left, ui->Label1->y(), std::max(0, right - left),
                               ui->Label1->height());
}

DiscCheck TForm1::CheckFolder()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DiscCheck check = CheckDisc(StartDir);
    QApplication::restoreOverrideCursor();
    const QString line =
        QStringLiteral("Problems: ") + QString::fromStdString(ProblemCount(check.problems));
    // The whole line, also where the row cuts it, and for a screen reader on the button.
    ui->CheckLine->setToolTip(line);
    ui->CheckLine->setAccessibleName(line);
    ui->Problems->setAccessibleDescription(line);
    PlaceCheckLine();
    return check;
}

// The preview drawn again when the pixels under the cover area changed (another scale, a screen
// of another density).
void TForm1::RedrawPreview()
{
    if (Selected < 0 || Selected >= static_cast<int>(Entries.size()))
        return;
    if ((QSizeF(ui->Image1->size()) * CoverPixelRatio()).toSize() == CoverPixels)
        return;
    const int shown = Selected;
    Selected = -1;
    ShowPreview(shown, true);
}

// Every control of the design at the scale, its font too: text is laid out and drawn at the
// screen's own resolution, so it stays sharp, and the controls stay real controls (focus, input,
// a screen reader) as they are at the design's size.
void TForm1::ApplyScale(qreal scale)
{
    if (scale == WindowScale)
        return;
    if (DesignGeometry.empty()) {
        for (QObject* object : ui->Panel1->children())
            if (auto* control = qobject_cast<QWidget*>(object); control && control != Ring)
                DesignGeometry.emplace_back(control, control->geometry());
        DesignedFont = ui->Panel1->font();
    }
    WindowScale = scale;
    const QSize size = ScaledRect(QRect(QPoint(), DesignSize), scale).size();
    setFixedSize(size);
    ui->Panel1->setGeometry(QRect(QPoint(), size));
    for (const auto& [control, design] : DesignGeometry)
        control->setGeometry(ScaledRect(design, scale));
    QFont font = DesignedFont;
    if (DesignedFont.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(DesignedFont.pixelSize() * scale)));
    else
        font.setPointSizeF(DesignedFont.pointSizeF() * scale);
    ui->Panel1->setFont(font);

    ShowStatus(ui->Label1->text());
    // The titles measured again in the new font.
    for (int n = 1; n <= MovieButtonCount + CodecButtonCount; ++n)
        Button(n)->setProperty("titleRoom", QVariant());
    for (int i = 0; i < MovieButtonCount && i < static_cast<int>(Entries.size()); ++i)
        ShowTitle(MovieButtons[i], Entries[i]->Title);
    for (int j = 0; j < CodecButtonCount && j < static_cast<int>(Codecs.size()); ++j)
        ShowTitle(Button(MovieButtonCount + 1 + j), Codecs[j]->Name);
    Ring->SetScale(scale);
    RedrawPreview();
}

void TForm1::FitToScreen(QScreen* screen)
{
    if (!screen)
        return;
    // At a fractional scale the free area's size in device-independent pixels is rounded, up as
    // often as down: a pixel less keeps the window's device pixels inside the real free area.
    QRect free = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    if (ratio != std::round(ratio))
        free.adjust(0, 0, -1, -1);
    const WindowFit fit = FitWindow(DesignSize, free);
    ApplyScale(fit.scale);
    setScreen(screen);
    move(fit.geometry.topLeft());
    RedrawPreview();
}

void TForm1::ButtonMouseMove(int index) { ShowPreview(index, false); }

void TForm1::RunItem(int index)
{
    // Programs start in the current folder and find the disc's files relative to it.
    MakeCurrent(StartDir);
    if (index >= MovieButtonCount) {
        const Codec& codec = *Codecs[index - MovieButtonCount];
        const std::string installer = JoinPath(CodecsPrefix, codec.Executable);
        const QString shown = DiscText(ShownDiscPath(StartDir, installer));
        // An installer that cannot install (too old a system, no rights) often ends at once.
        const QPointer<TForm1> window(this);
        FailedAtOnce failed = [window, shown](const std::string& complaint) {
            if (window)
                window->ShowNotStarted(shown, ShellOpenResult::NotStarted(complaint));
        };
        if (const ShellOpenResult result = ShellOpen(installer, {}, std::move(failed)); !result)
            ShowNotStarted(shown, result);
        return;
    }

    CEntry& entry = *Entries[index];
    if (EditMode) {
        EditEntry(entry);
        return;
    }
    if (entry.Video.empty()) {
        ShowMessageBox(this, QStringLiteral("No video specified"), QStringLiteral("Error"));
        return;
    }

    // The player gets the movie as a real path of this system, as one argument whatever its
    // characters; the message shows the command line the way the catalogue writes it.
    const std::string moviePath = JoinPath(MoviesPrefix, entry.Video);
    const std::string realPath = ResolveDiscPath(moviePath);
    const PlayerStart player = RoutePlayer(Command, DiscBytesToUtf8(Params), realPath);
    const QString shown =
        DiscText(player.viewersOwn ? moviePath
                                   : FormatLaunchError(Command, FormatParams(Params, moviePath)));
    // A player that refuses what it got often ends at once, saying why on its error output.
    const QPointer<TForm1> window(this);
    FailedAtOnce failed = [window, shown](const std::string& complaint) {
        if (window)
            window->ShowNotStarted(shown, ShellOpenResult::NotStarted(complaint));
    };
    const ShellOpenResult result =
        player.viewersOwn ? OpenDocument(player.file, std::move(failed))
                          : ShellOpen(player.file, player.arguments, std::move(failed));
    if (!result)
        ShowNotStarted(shown, result);
}

// What was tried, as the catalogue writes it, and below it why the system did not start it.
void TForm1::ShowNotStarted(const QString& tried, const ShellOpenResult& result)
{
    QString text = tried;
    if (!result.reason.empty())
        text += QLatin1Char('\n') + QString::fromStdString(result.reason);
    ShowMessageBox(this, text, QStringLiteral("Error excuting"));
}

void TForm1::EditEntry(CEntry& entry)
{
    TForm2& editor = MadeOnFirstShowing(Editor, Form2, this, StartDir, this);
    editor.FillFromEntry(entry);
    editor.exec();
    NoteChanges();
    Selected = -1;
    RefreshMenu(false);
}

namespace {

// The local video files among what is dragged.
QStringList DraggedVideos(const QMimeData* data)
{
    QStringList videos;
    if (!data || !data->hasUrls())
        return videos;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && IsVideoFileName(url.toLocalFile()))
            videos << url.toLocalFile();
    }
    return videos;
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* e)
{
    if (EditMode && !DraggedVideos(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e)
{
    const QStringList videos = EditMode ? DraggedVideos(e->mimeData()) : QStringList();
    if (videos.isEmpty())
        return;
    e->acceptProposedAction();
    // The copying comes after the drop is answered: the file manager the files came from is not
    // held up while a large video is copied.
    QMetaObject::invokeMethod(
        this, [this, videos] { AddDroppedVideos(videos); }, Qt::QueuedConnection);
}

// A movie for each video, titled by the file's name, its video brought into the disc.
void TForm1::AddDroppedVideos(const QStringList& files)
{
    QStringList left;
    bool added = false;
    for (const QString& file : files) {
        if (Entries.size() >= MaxEntries) {
            left << QFileInfo(file).fileName();
            continue;
        }
        const std::optional<QString> name = BringIntoDisc(this, StartDir, VideosFolder, file);
        if (!name)
            continue;
        CEntry& entry = AppendEntry(Entries);
        entry.Title = DiscBytes(QFileInfo(file).completeBaseName());
        entry.Video = DiscBytes(*name);
        added = true;
    }
    if (added) {
        NoteChanges();
        Selected = -1;
        RefreshMenu(false);
    }
    if (!left.isEmpty()) {
        ShowMessageBox(this,
                       QStringLiteral("Maximum of 10 Movies reached\nNot added: %1")
                           .arg(left.join(QStringLiteral(", "))),
                       QStringLiteral("Error"));
    }
}

void TForm1::AddClick()
{
    if (Entries.size() >= MaxEntries) {
        ShowMessageBox(this, QStringLiteral("Maximum of 10 Movies reached"),
                       QStringLiteral("Error"));
        return;
    }
    AppendEntry(Entries);
    NoteChanges();
    Selected = -1;
    RefreshMenu(false);
}

void TForm1::DeleteClick()
{
    if (Entries.empty()) {
        ShowMessageBox(this, QStringLiteral("Nothing to delete"), QStringLiteral("Error"));
        return;
    }
    if (ShowMessageBox(this, QStringLiteral("Delete last entry ?"), QStringLiteral("Question"),
                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    RemoveLastEntry(Entries);
    NoteChanges();
    Selected = -1;
    RefreshMenu(false);
}

void TForm1::InitClick()
{
    const DiscFolderInit init = InitDiscFolder(StartDir, *this);
    if (init.error) {
        ShowMessageBox(this,
                       QStringLiteral("Can't write %1: %2")
                           .arg(QString::fromLatin1(init.failedFile),
                                QString::fromLocal8Bit(init.error.message().c_str())),
                       QStringLiteral("Error"));
        return;
    }
    if (!init.missingPrograms.empty()) {
        ShowMessageBox(this, QString::fromStdString(MissingProgramsText(init.missingPrograms)),
                       QStringLiteral("Error"));
        return;
    }
    ShowMessageBox(this, QStringLiteral("Init done"), QStringLiteral("Success"));
}

void TForm1::SaveClick()
{
    if (ShowMessageBox(this, QStringLiteral("Save to 'pelmo.ini' ?"), QStringLiteral("Question"),
                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const SaveResult saved = SaveCatalogue(*this, CatalogueFileName);
    if (!saved) {
        // The file on disc is still the old one; the changes are still unsaved.
        ShowMessageBox(this, DiscText(saved.reason), QStringLiteral("Error"));
        return;
    }
    Saved = ValuesOf(*this);
    Modified = false;
    if (CatalogueMissing && Entries.empty())
        ShowStatus({});
    CatalogueMissing = false;
    WriteSavedPage();
    CheckFolder();  // after the page, which the check compares with the catalogue
}

// The disc's web page shows the catalogue as saved: it is made anew with every save.
void TForm1::WriteSavedPage()
{
    const DiscPageWrite page = WriteDiscPage(std::string(), *this);
    if (page.error) {
        ShowMessageBox(this,
                       QStringLiteral("Can't write %1: %2")
                           .arg(DiscText(page.failedFile),
                                QString::fromLocal8Bit(page.error.message().c_str())),
                       QStringLiteral("Error"));
    }
}

void TForm1::GenericClick()
{
    TForm3& settings = MadeOnFirstShowing(Settings, Form3, this, StartDir, this);
    settings.FillFromSettings(*this);
    settings.exec();
    NoteChanges();
    RefreshMenu(false);
}

// The problems of the disc as saved; the one the author opens leads to its movie's editor or the
// settings.
void TForm1::ProblemsClick()
{
    const DiscCheck check = CheckFolder();
    ProblemList list(check.problems, Modified, this);
    if (list.exec() != QDialog::Accepted || !list.Chosen())
        return;
    const Problem& chosen = *list.Chosen();
    if (chosen.movie >= 0 && chosen.movie < static_cast<int>(Entries.size()))
        EditEntry(*Entries[static_cast<std::size_t>(chosen.movie)]);
    else if (!chosen.setting.empty())
        GenericClick();
}

void TForm1::MakeImageClick() { MakeDiscImage(this, StartDir, CheckFolder()); }

void TForm1::ExitClick() { close(); }

void TForm1::Label2Click() { MadeOnFirstShowing(About, Form4, this, this).exec(); }

void TForm1::Label2MouseEnter() { SetTextColour(ui->Label2, clSkyBlue); }

void TForm1::Label2MouseLeave() { SetTextColour(ui->Label2, clBlue); }

void TForm1::FormActivate()
{
    if (EditMode) {
        setWindowTitle(windowTitle() + QStringLiteral(" - Edit Mode"));
        ui->Problems->show();
        ui->MakeImage->show();
        ui->CheckLine->show();
    } else {
        ui->Add->hide();
        ui->Delete->hide();
        ui->Generic->hide();
        ui->Save->hide();
        ui->Init->hide();
    }
    RefreshMenu(false);
    ShowFolderHint();
}

bool TForm1::FormCloseQuery()
{
    if (!Modified)
        return true;
    return ShowMessageBox(this, QStringLiteral("Close without save ?"), QStringLiteral("Question"),
                          MessageButtons::YesNo) == MessageAnswer::Yes;
}

// The window's first activation sets it up for its mode, once in its life.
void TForm1::ActivateOnce()
{
    if (Activated)
        return;
    Activated = true;
    FormActivate();
}

bool TForm1::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        ActivateOnce();
    return QWidget::event(e);
}

// The window is fitted and placed before it is made. Moved once it exists (as late as its first
// show event), it stands in the right place, but under some window managers Qt keeps the place the
// manager gave it first, the screen's corner: the dialogs over it were centred there, and a
// screen reader was told the window's controls stood there.
void TForm1::setVisible(bool visible)
{
    if (visible && !ShownBefore) {
        // The screen the viewer is looking at: the one with the pointer.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        FitToScreen(screen ? screen : QGuiApplication::primaryScreen());
    }
    QWidget::setVisible(visible);
}

void TForm1::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (ShownBefore)
        return;
    ShownBefore = true;
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, [this] { RedrawPreview(); });
    // A window that is shown but never made active (no window manager, offscreen) still gets
    // its set-up, right after the show.
    QTimer::singleShot(0, this, [this] { ActivateOnce(); });
}

void TForm1::closeEvent(QCloseEvent* e)
{
    if (FormCloseQuery())
        e->accept();
    else
        e->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    // The movie with the keyboard focus is shown as the pointed-at one is; the last of the two
    // wins. Pointing moves the focus itself, after its own preview.
    const bool keyboardFocus = e->type() == QEvent::FocusIn &&
                               static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason;
    if (e->type() == QEvent::MouseMove || keyboardFocus) {
        for (int i = 0; i < MovieButtonCount; ++i) {
            if (watched == MovieButtons[i]) {
                if (e->type() == QEvent::MouseMove)
                    ButtonMouseMove(i);
                else if (i < static_cast<int>(Entries.size()))
                    ShowPreview(i, true);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Return and the keypad's Enter press the focused button, as Space does: a push button outside a
// dialog leaves them to its window.
void TForm1::keyPressEvent(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !e->isAutoRepeat()) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->window() == this && button->isVisible() && button->isEnabled()) {
            e->accept();
            button->click();
            return;
        }
    }
    // The menu fills its window and has no frame to close it by: Escape leaves it, as it leaves
    // a full-screen menu. The author's window keeps Escape from closing it by a slip.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !EditMode) {
        e->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The window has no frame to take it by: a viewer moves it by its background, where the system
// lets a program hand a window to the window manager.
void TForm1::mousePressEvent(QMouseEvent* e)
{
    const QWidget* under = childAt(e->position().toPoint());
    const bool background = !under || under == ui->Panel1 || under == ui->Image1;
    if (e->button() == Qt::LeftButton && background && windowHandle() &&
        windowHandle()->startSystemMove()) {
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void CheckEditMode(TForm1& form, int argumentCount, const char* const* arguments)
{
    form.EditMode = argumentCount == 2 && std::strcmp(arguments[1], "edit") == 0;
}
