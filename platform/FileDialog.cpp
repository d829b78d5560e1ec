/*
 * Asks the user for a file or a folder through Qt's dialogs, or through an installed responder,
 * which is consulted before any dialog is built. What the open dialog remembers lives in the
 * caller's OpenFileDialogState, so callers with separate states do not affect each other. An
 * accepted choice updates that state; a cancelled one leaves it untouched.
 */
#include "platform/FileDialog.h"

#include "platform/DiscPath.h"
#include "platform/RegularFile.h"
#include "system/CurrentDir.h"
#include "system/FileStatus.h"
#include "system/TestHook.h"

#include <QFileDialog>
#include <QStringList>

QStringList FileDialogNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses, separated by spaces, so "All Files
        // (*.*)|*.*" becomes "All Files (*.*) (*)" and matches by "*".
        nameFilters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                           QLatin1Char(')');
    }
    return nameFilters;
}

QString DiscFolderToStartIn(const std::string& discRoot, std::string_view name)
{
    const std::string found = FindEntryIgnoringCase(discRoot, name);
    if (!found.empty()) {
        const std::string folder = discRoot + "/" + found;
        // A plain file of that name does not count; the dialog then starts in the disc's root.
        if (StatusOf(folder).kind == FileKind::Folder)
            return PathText(folder);
    }
    return PathText(discRoot);
}

void SetFileDialogResponder(FileDialogResponder responder)
{
    InstallResponder<FileDialogResponder, FileDialogCall>(std::move(responder));
}

namespace {

std::optional<QString> AskForFile(QWidget* owner, const QString& title, const QString& filter,
                                  OpenFileDialogState& state, const QString& startFolder)
{
    if (const FileDialogResponder& responder =
            InstalledResponder<FileDialogResponder, FileDialogCall>()) {
        std::optional<QString> chosen =
            responder({owner, title, filter, startFolder, state.lastFile});
        // Only the file is remembered on this path; lastFilter changes through the real dialog
        // alone.
        if (chosen)
            state.lastFile = *chosen;
        return chosen;
    }

    QFileDialog dialog(owner, title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList nameFilters = FileDialogNameFilters(filter);
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(state.lastFilter.isEmpty() && !nameFilters.isEmpty()
                                ? nameFilters.first()
                                : state.lastFilter);
    // Selecting a file also moves the dialog to that file's folder, so startFolder matters only
    // while no file is remembered.
    if (!state.lastFile.isEmpty())
        dialog.selectFile(state.lastFile);
    else
        dialog.setDirectory(startFolder);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    state.lastFilter = dialog.selectedNameFilter();
    state.lastFile = dialog.selectedFiles().first();
    return state.lastFile;
}

}  // namespace

std::optional<QString> PickOpenFile(QWidget* owner, const QString& title, const QString& filter,
                                    OpenFileDialogState& state, const QString& startFolder)
{
    // Some systems' dialogs make the folder they show current.
    const std::string before = CurrentFolder();
    const std::optional<QString> chosen = AskForFile(owner, title, filter, state, startFolder);
    // Runs before the result is looked at, so the folder is restored after a cancel as well.
    MakeCurrent(before);
    return chosen;
}

std::optional<QString> PickFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    if (const FileDialogResponder& responder =
            InstalledResponder<FileDialogResponder, FileDialogCall>()) {
        FileDialogCall call{owner, title, QString(), startFolder, QString()};
        // One responder serves both pickers, and this flag is how it tells a folder request from a
        // file request.
        call.choosesFolder = true;
        return responder(call);
    }
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, startFolder);
    // Qt reports a cancelled folder dialog as an empty string, which callers get as no value.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}
