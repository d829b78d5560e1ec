#pragma once
// The modal file-open dialog of the two editors.

#include <QString>

#include <functional>
#include <optional>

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
};

// Runs the dialog modally; the chosen file must exist. Returns its full path, or nothing when
// the user cancelled.
std::optional<QString> PickOpenFile(QWidget* owner, const QString& title, const QString& filter,
                                    OpenFileDialogState& state);

// Tests choose files through a responder instead of a dialog; an empty one restores the real dialog.
using FileDialogResponder = std::function<std::optional<QString>(const FileDialogCall&)>;
void SetFileDialogResponder(FileDialogResponder responder);
