#pragma once
// The modal file-open dialog of the two editors.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

// What one file dialog remembers between showings: the last chosen file and filter.
struct OpenFileDialogState {
    QString lastFile;
    QString lastFilter;
};

struct FileDialogCall {
    QWidget* owner = nullptr;
    QString title;   // empty: the platform's default title
    QString filter;  // "Shown text|patterns|Shown text|patterns", patterns separated by ';'
    QString folder;  // where the dialog opens when it offers no file yet
    QString file;    // the file it offers: the last one chosen, empty the first time
    bool choosesFolder = false;  // a folder is asked for, not a file
};

// Runs the dialog modally; the chosen file must exist. Returns its full path, or nothing when
// the user cancelled. The first time it opens in startFolder; later it offers the last file
// chosen. The current folder (the disc's root, which program starts rely on) is the same
// afterwards, wherever the dialog went meanwhile.
std::optional<QString> PickOpenFile(QWidget* owner, const QString& title, const QString& filter,
                                    OpenFileDialogState& state, const QString& startFolder);

// Runs a dialog for choosing an existing folder, opened in startFolder. Returns the folder's full
// path, or nothing when the user cancelled.
std::optional<QString> PickFolder(QWidget* owner, const QString& title, const QString& startFolder);

// The folder of the disc (below discRoot) called name in any letter case, for a dialog to start
// in; discRoot itself when there is no such folder.
QString DiscFolderToStartIn(const std::string& discRoot, std::string_view name);

// "JPEG-Files|*.jpg;*.jpeg|All Files (*.*)|*.*" as Qt name filters: "JPEG-Files (*.jpg *.jpeg)".
// The shown text keeps its own wording (the dialog hides the pattern part); "*.*" means every
// file, also files without an extension; a last shown text with no patterns after it is left out.
QStringList FileDialogNameFilters(const QString& filter);

// Tests choose files through a responder instead of a dialog; an empty one restores the real
// dialog.
using FileDialogResponder = std::function<std::optional<QString>(const FileDialogCall&)>;
void SetFileDialogResponder(FileDialogResponder responder);
