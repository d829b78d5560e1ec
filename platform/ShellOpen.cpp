#include "platform/ShellOpen.h"

#include "platform/DiscPath.h"
#include "platform/DiscText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Values of the same meaning as the Windows shell's: above 32 is success.
constexpr int Started = 42;
constexpr int FileNotFound = 2;
constexpr int NoAssociation = 31;

ShellOpenRecorder& Recorder()
{
    static ShellOpenRecorder recorder;
    return recorder;
}

bool IsWebAddress(const QString& file)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(file).hasMatch();
}

bool HasFolder(const std::string& file) { return file.find_first_of("\\/") != std::string::npos; }

int StartProgram(const QString& program, const std::string& params)
{
    const QStringList arguments = QProcess::splitCommand(DiscText(params));
    return QProcess::startDetached(program, arguments, QDir::currentPath()) ? Started
                                                                            : FileNotFound;
}

int OpenWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url) ? Started : NoAssociation;
}

}  // namespace

void SetShellOpenRecorder(ShellOpenRecorder recorder) { Recorder() = std::move(recorder); }

int ShellOpen(const std::string& file, const std::string& params)
{
    if (Recorder())
        return Recorder()({file, params, QDir::currentPath()});

    const QString text = DiscText(file);
    if (IsWebAddress(text))
        return OpenWithDesktop(QUrl(text));

    if (!HasFolder(file)) {
        const QString program = QStandardPaths::findExecutable(text);
        return program.isEmpty() ? FileNotFound : StartProgram(program, params);
    }

    const QFileInfo target(ResolveDiscPath(file));
    if (!target.exists() || target.isDir())
        return FileNotFound;
    if (target.isExecutable())
        return StartProgram(target.absoluteFilePath(), params);
    return OpenWithDesktop(QUrl::fromLocalFile(target.absoluteFilePath()));
}
