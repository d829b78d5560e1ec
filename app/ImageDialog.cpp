/*
 * Asks for a label and a folder, writes the disc's image in a worker thread and reports how that
 * went. Start freezes the request and hands it to WriteDiscImage; progress comes back as queued
 * calls to ShowProgress, and the thread's end brings RunEnded, which fills in the report. Worker
 * is non-null exactly while a run is going, and the guards in Start, Cancel, reject and the
 * destructor rest on that. The two threads share the atomic Cancelled, and Outcome, which the
 * worker assigns and RunEnded reads after the thread has finished.
 */
#include "app/ImageDialog.h"

#include "check/DiscCheck.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The bar counts in thousandths: a DVD's bytes would overflow its int.
constexpr int BarSteps = 1000;

QString FromBytes(const std::string& bytes) { return QString::fromStdString(Escaped(bytes)); }

// A row whose label's mnemonic moves the focus to buddy.
template <typename Field>
void AddRow(QWidget* owner, QFormLayout* form, const QString& text, Field* field, QWidget* buddy)
{
    auto* label = new QLabel(text, owner);
    if (buddy)
        label->setBuddy(buddy);
    // Given a ready label, addRow sets no buddy itself. The folder's row holds a layout, which
    // cannot take the focus, so its line edit is passed separately.
    form->addRow(label, field);
}

}  // namespace

QString ImageFileName(const QString& label)
{
    QString name = label.trimmed();
    for (QChar& c : name) {
        if (c < QChar(0x20) || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // The label "..A/B: C" is "..A_B_ C" by now and ends as "A_B_ C"; one of only dots or blanks
    // ends empty and becomes "DISC".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("DISC") : name;
}

ImageDialog::ImageDialog(const std::string& folder, std::vector<std::string> needed, QWidget* owner)
    : QDialog(owner), DiscFolder(folder), Needed(std::move(needed))
{
    setWindowTitle(QStringLiteral("Make Disc Image"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);

    Label = new QLineEdit(QFileInfo(QFile::decodeName(folder.c_str())).fileName(), this);
    Label->setAccessibleName(QStringLiteral("Label"));
    AddRow(this, form, QStringLiteral("&Label:"), Label, Label);

    auto* where = new QHBoxLayout();
    Folder = new QLineEdit(QDir::homePath(), this);
    Folder->setAccessibleName(QStringLiteral("Folder of the image"));
    Choose = new QPushButton(QStringLiteral("C&hoose..."), this);
    where->addWidget(Folder);
    where->addWidget(Choose);
    AddRow(this, form, QStringLiteral("&Folder:"), where, Folder);
    FileLine = new QLabel(this);
    AddRow(this, form, QStringLiteral("Image:"), FileLine, nullptr);

    Bar = new QProgressBar(this);
    Bar->setRange(0, BarSteps);
    Bar->setValue(0);
    Bar->setAccessibleName(QStringLiteral("Progress"));
    Left = new QLabel(this);
    auto* progress = new QHBoxLayout();
    progress->addWidget(Bar, 1);
    progress->addWidget(Left);
    layout->addLayout(progress);

    Said = new QLabel(this);
    Said->setWordWrap(true);
    Said->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Said->setMinimumWidth(520);
    layout->addWidget(Said);

    auto* buttons = new QHBoxLayout();
    Make = new QPushButton(QStringLiteral("&Make Image"), this);
    Stop = new QPushButton(QStringLiteral("Cancel"), this);
    Burn = new QPushButton(QStringLiteral("&Open with Disc Burner"), this);
    ShowFolder = new QPushButton(QStringLiteral("&Show Folder"), this);
    Close = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* button : {Make, Stop, Burn, ShowFolder, Close})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    // These three wait for a run: Cancel for its start, the other two for an image made, since
    // they open Output, which is empty until then.
    Stop->setEnabled(false);
    Burn->setEnabled(false);
    ShowFolder->setEnabled(false);
    Make->setDefault(true);

    const auto showFile = [this] { FileLine->setText(QDir::toNativeSeparators(ImagePath())); };
    connect(Label, &QLineEdit::textChanged, this, showFile);
    connect(Folder, &QLineEdit::textChanged, this, showFile);
    // The fields got their first texts before the connections were made, so the path is shown once
    // by hand.
    showFile();
    connect(Choose, &QPushButton::clicked, this, &ImageDialog::ChooseFolder);
    connect(Make, &QPushButton::clicked, this, &ImageDialog::Start);
    connect(Stop, &QPushButton::clicked, this, &ImageDialog::Cancel);
    // Close stays enabled during a run; through reject it then cancels the run and leaves the
    // dialog open.
    connect(Close, &QPushButton::clicked, this, &ImageDialog::reject);
    connect(Burn, &QPushButton::clicked, this, [this] {
        // Output and not ImagePath(): the label and folder can be edited again after the run,
        // while the image stays where it was written.
        const ShellOpenResult opened = ShellOpen(QFile::encodeName(Output).toStdString());
        Opened(QStringLiteral("the disc burner"), opened.started, opened.reason);
    });
    connect(ShowFolder, &QPushButton::clicked, this, [this] {
        const QString address =
            QUrl::fromLocalFile(QFileInfo(Output).absolutePath()).toString(QUrl::FullyEncoded);
        const ShellOpenResult opened = ShellOpen(address.toStdString());
        Opened(QStringLiteral("the folder"), opened.started, opened.reason);
    });
}

ImageDialog::~ImageDialog()
{
    // The worker uses Cancelled and Outcome, members of this dialog, so it must have ended before
    // they are destroyed. The wait blocks the window's thread until WriteDiscImage returns.
    if (Worker) {
        Cancelled = true;
        Worker->wait();
    }
}

QString ImageDialog::ImagePath() const
{
    return QDir(Folder->text()).filePath(ImageFileName(Label->text()) + QStringLiteral(".iso"));
}

void ImageDialog::ChooseFolder()
{
    // Without a choice the old folder stays. A new text also updates the shown path, through
    // textChanged.
    if (const std::optional<QString> chosen =
            PickFolder(this, QStringLiteral("Folder of the image"), Folder->text()))
        Folder->setText(*chosen);
}

void ImageDialog::Start()
{
    if (Worker)
        return;
    // The path is taken once, so the question, the request and the later buttons all mean the same
    // file.
    const QString output = ImagePath();
    if (QFileInfo::exists(output) &&
        ShowMessageBox(this,
                       QStringLiteral("%1 is there already. Replace it ?")
                           .arg(QDir::toNativeSeparators(output)),
                       QStringLiteral("Question"), MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // Set only after the question: answering No leaves the previous run's image behind the two
    // open buttons.
    Output = output;
    ImageRequest request;
    request.folder = DiscFolder;
    request.output = QFile::encodeName(output).toStdString();
    request.label = Label->text().toStdString();
    request.needed = Needed;
    request.cancel = &Cancelled;
    request.folderRead = FolderRead;
    // The writer's thread tells; the window's thread shows.
    request.progress = [this](std::uint64_t written, std::uint64_t total) {
        // The numbers are captured by value and the call is queued to the dialog's thread, as
        // widgets may be touched only there.
        QMetaObject::invokeMethod(
            this, [this, written, total] { ShowProgress(written, total); }, Qt::QueuedConnection);
    };

    // Both still hold the last run's end; a flag left true would cancel the new run, so it is
    // cleared before the thread starts.
    Cancelled = false;
    Outcome = ImageResult();
    Started = std::chrono::steady_clock::now();
    Bar->setRange(0, BarSteps);
    Bar->setValue(0);
    Left->setText(QString());
    Said->setText(QStringLiteral("Writing the image..."));
    for (QWidget* field : {static_cast<QWidget*>(Label), static_cast<QWidget*>(Folder),
                           static_cast<QWidget*>(Choose), static_cast<QWidget*>(Make),
                           static_cast<QWidget*>(Burn), static_cast<QWidget*>(ShowFolder)})
        field->setEnabled(false);
    Stop->setEnabled(true);
    // Return now presses Cancel, and the focus leaves the controls just disabled.
    Stop->setDefault(true);
    Stop->setFocus();

    // The request is copied into the thread. Outcome has no lock: read Result() only when no run
    // is going.
    Worker = QThread::create([this, request] { Outcome = WriteDiscImage(request); });
    // Connected before the start, so that even a run that ends at once is noticed.
    connect(Worker, &QThread::finished, this, &ImageDialog::RunEnded);
    Worker->start();
}

void ImageDialog::Cancel()
{
    if (!Worker)
        return;
    // Only asks: Worker stays set, and the dialog counts as running, until RunEnded.
    Cancelled = true;
    Stop->setEnabled(false);
    Said->setText(QStringLiteral("Cancelling..."));
}

void ImageDialog::reject()
{
    if (Worker) {
        Cancel();
        return;
    }
    QDialog::reject();
}

void ImageDialog::ShowProgress(std::uint64_t written, std::uint64_t total)
{
    // Calls queued before the cancelling can still arrive after it and would overwrite
    // "Cancelling...".
    if (!Worker || Cancelled)
        return;
    // A total of 0 is caught here too, before the division below. The range 0 to 0 makes the bar a
    // busy indicator until RunEnded restores it.
    if (total == 0 || written >= total) {
        // Both trees are read back now, which the writer does not count.
        Bar->setRange(0, 0);
        Left->setText(QString());
        Said->setText(QStringLiteral("Reading the image back..."));
        return;
    }
    // Multiplied first, in 64 bits: 1,000 MB of 4,000 MB gives step 250, where dividing first
    // would give 0.
    Bar->setValue(static_cast<int>(written * BarSteps / total));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Started).count();
    if (written > 0 && seconds > 0) {
        // The rate is the average since the start: 1,000 MB of 4,000 MB in 50 seconds is 20 MB a
        // second, so 150 seconds remain, shown as "2:30 left". Minutes are not folded into hours:
        // 3,700 seconds show as "61:40 left".
        const auto left = static_cast<std::uint64_t>(static_cast<double>(total - written) /
                                                     (static_cast<double>(written) / seconds));
        Left->setText(
            QStringLiteral("%1:%2 left").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0')));
    }
}

void ImageDialog::RunEnded()
{
    Worker->deleteLater();
    // Cleared before Finished is emitted, so that a listener finds Running() false and can start
    // another run.
    Worker = nullptr;
    Bar->setRange(0, BarSteps);
    Left->setText(QString());
    for (QWidget* field : {static_cast<QWidget*>(Label), static_cast<QWidget*>(Folder),
                           static_cast<QWidget*>(Choose), static_cast<QWidget*>(Make)})
        field->setEnabled(true);
    Stop->setEnabled(false);

    QStringList lines;
    // Gathered first for every outcome; the line that says how the run ended is then prepended
    // above them.
    for (const std::string& left : Outcome.leftOut)
        lines << QStringLiteral("Left out of the image: ") + FromBytes(left);
    // Tested before the failure, so a cancelled run is never reported as "No image".
    if (Outcome.cancelled) {
        Bar->setValue(0);
        lines.prepend(QStringLiteral("Cancelled: nothing written."));
    } else if (!Outcome) {
        Bar->setValue(0);
        lines.prepend(QStringLiteral("No image: ") + FromBytes(Outcome.error));
    } else {
        Bar->setValue(BarSteps);
        lines.prepend(QStringLiteral("Made %1: %2, %3.")
                          .arg(QDir::toNativeSeparators(Output),
                               QString::fromStdString(ShownSize(Outcome.bytes)),
                               QString::fromStdString(FitsText(MediaFitting(Outcome.bytes)))));
        lines << QStringLiteral("Labels: Linux shows %1, Windows shows %2.")
                     .arg(FromBytes(Outcome.label), FromBytes(Outcome.jolietLabel));
        if (Outcome.viewProblems.empty())
            lines << QStringLiteral(
                "Read back as Windows (Joliet) and Linux (Rock Ridge) read it: "
                "every file is there.");
    }
    // Outside the branches above: problems found are listed whatever the outcome, as errors for
    // needed files and as warnings for the rest.
    for (const ViewProblem& problem : Outcome.viewProblems) {
        lines << QStringLiteral("%1: %2: %3 %4")
                     .arg(problem.needed ? QStringLiteral("error") : QStringLiteral("warning"),
                          QString::fromLatin1(ViewName(problem.view)), FromBytes(problem.path),
                          QString::fromStdString(problem.text));
    }
    Said->setText(lines.join(QLatin1Char('\n')));
    const bool made = static_cast<bool>(Outcome);
    Burn->setEnabled(made);
    ShowFolder->setEnabled(made);
    if (made) {
        // Return goes on to the burner after a success, and back to Make Image for another try
        // otherwise.
        Burn->setDefault(true);
        Burn->setFocus();
    } else {
        Make->setDefault(true);
        Make->setFocus();
    }
    // Last, when the report and the buttons already show the end of the run.
    emit Finished();
}

void ImageDialog::Opened(const QString& what, bool started, const std::string& reason)
{
    if (started)
        return;
    ShowMessageBox(this,
                   QStringLiteral("Cannot open %1: %2").arg(what, QString::fromStdString(reason)),
                   QStringLiteral("Error"));
}
