/*
 * Brings a file the author chose into a folder of the disc and returns the name it has there. The
 * folder is found or made first; then CopyIntoFolder is called until its outcome settles the
 * matter, and only a taken name that the author agrees to change leads to another round. Bytes and
 * Path convert between Qt's strings, used for the boxes, and the bytes the file functions take.
 * The name tests at the end stand apart and look at the extension alone.
 */
#include "dialogs/BringIntoDisc.h"

#include "dialogs/CopyProgress.h"
#include "dialogs/FieldText.h"
#include "platform/DiscPath.h"
#include "platform/MessageBox.h"
#include "system/FileCopy.h"
#include "system/FileStatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Files that take longer than a glance to copy show their progress.
constexpr std::uint64_t ShownProgressBytes = 64u << 20;

QString Bytes(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}
std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The folder of the disc called name in any letter case; Init's spelling when it is made here.
std::optional<std::string> DiscFolder(const std::string& root, const char* name, QString& shown)
{
    std::string found = FindEntryIgnoringCase(root, name);
    // A plain file of that name does not count as the folder.
    if (found.empty() || StatusOf(root + "/" + found).kind != FileKind::Folder) {
        QString made = QString::fromLatin1(name);
        made[0] = made[0].toUpper();
        found = made.toStdString();
        if (!QDir().mkpath(Bytes(root + "/" + found)))
            return std::nullopt;
    }
    shown = Bytes(found);
    return root + "/" + found;
}

}  // namespace

std::optional<QString> BringIntoDisc(QWidget* owner, const std::string& discRoot,
                                     const char* folder, const QString& path)
{
    QString name = NameAfterLastSeparator(path);
    if (name.isEmpty())
        return name;  // a path of a folder names no file
    QString folderName;
    const std::optional<std::string> target = DiscFolder(discRoot, folder, folderName);
    if (!target) {
        ShowMessageBox(owner,
                       QStringLiteral("Can't make the folder %1: the file was not copied")
                           .arg(QString::fromLatin1(folder)),
                       QStringLiteral("Error"));
        return std::nullopt;
    }

    std::unique_ptr<CopyProgress> progress;
    // Reports the copy's progress; its false, passed on from Advance, asks for the copy to stop.
    const auto shown = [&](std::uint64_t copied, std::uint64_t size) {
        // A file below 64 MiB gets no window and so no Cancel. Leaving here also keeps a size of
        // zero away from the division below.
        if (size < ShownProgressBytes)
            return true;
        if (!progress) {
            // Made at the first report of a large file and then kept; it goes away with this
            // function's return.
            progress = std::make_unique<CopyProgress>(
                QStringLiteral("Copying %1 into %2 ...").arg(name, folderName), owner);
        }
        // Multiplied before dividing, since copied / size alone would be 0 until the end: 32 MiB
        // of 128 MiB gives 250.
        return progress->Advance(static_cast<int>(copied * 1000 / size));
    };

    for (;;) {
        const IntoFolderCopy copy = CopyIntoFolder(Path(path), *target, Path(name), shown);
        switch (copy.outcome) {
            case IntoFolder::Copied:
            case IntoFolder::AlreadyThere:
                return Bytes(copy.name);
            case IntoFolder::Cancelled:
                return std::nullopt;
            case IntoFolder::Failed:
                ShowMessageBox(owner,
                               QStringLiteral("Can't copy %1 into %2: %3")
                                   .arg(path, folderName,
                                        QString::fromLocal8Bit(copy.error.message().c_str())),
                               QStringLiteral("Error"));
                return std::nullopt;
            case IntoFolder::NameTaken:
                if (ShowMessageBox(owner,
                                   QStringLiteral("%1 already holds another file named \"%2\".\n"
                                                  "Copy this one as \"%3\" ?")
                                       .arg(folderName, name, Bytes(copy.name)),
                                   QStringLiteral("Question"),
                                   MessageButtons::YesNo) != MessageAnswer::Yes)
                    return std::nullopt;
                // The next round tries the name just agreed to; should that be taken as well, the
                // author is asked again.
                name = Bytes(copy.name);
                break;
        }
    }
}

namespace {

bool HasExtension(const QString& name, std::initializer_list<const char*> extensions)
{
    // suffix() is what follows the last dot: "film.part1.MKV" gives "MKV", which matches "mkv". A
    // name without a dot gives an empty suffix and matches none of the lists below.
    const QString suffix = QFileInfo(name).suffix();
    for (const char* extension : extensions) {
        if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool IsVideoFileName(const QString& name)
{
    return HasExtension(name, {"avi", "mp4", "m4v", "mkv", "webm", "mov", "mpg", "mpeg", "wmv",
                               "ogv", "ts", "vob"});
}

bool IsPictureFileName(const QString& name) { return HasExtension(name, {"jpg", "jpeg"}); }
