#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace {

FileDialogResponder& Responder()
{
    static FileDialogResponder responder;
    return responder;
}

// "JPEG-Files|*.jpg;*.jpeg|All Files (*.*)|*.*" as Qt name filters. The shown text keeps its
// own wording (the dialog hides the pattern part); "*.*" means every file, also files without
// an extension.
QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        nameFilters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                           QLatin1Char(')');
    }
    return nameFilters;
}

}  // namespace

void SetFileDialogResponder(FileDialogResponder responder) { Responder() = std::move(responder); }

std::optional<QString> PickOpenFile(QWidget* owner, const QString& title, const QString& filter,
                                    OpenFileDialogState& state)
{
    if (Responder()) {
        std::optional<QString> chosen = Responder()({owner, title, filter});
        if (chosen)
            state.lastFile = *chosen;
        return chosen;
    }

    QFileDialog dialog(owner, title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList nameFilters = NameFilters(filter);
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(state.lastFilter.isEmpty() && !nameFilters.isEmpty()
                                ? nameFilters.first()
                                : state.lastFilter);
    if (!state.lastFile.isEmpty())
        dialog.selectFile(state.lastFile);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    state.lastFilter = dialog.selectedNameFilter();
    state.lastFile = dialog.selectedFiles().first();
    return state.lastFile;
}
