#include "platform/WindowsProgram.h"

#include "platform/RegularFile.h"
#include "system/TestHook.h"

#include <QCoreApplication>

std::vector<std::string> WindowsProgramPlaces()
{
    if (const WindowsProgramPlacesResponder& responder =
            InstalledResponder<WindowsProgramPlacesResponder>())
        return responder();
    const QString programs = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString name = QLatin1String(WindowsProgramName);
    // The package's folder is found from where the running program lies, so it holds wherever
    // the package is installed.
    return {NativePath(programs + name),
            NativePath(programs + QStringLiteral(LAUNCHER_WINDOWS_DIR_FROM_BINDIR "/") + name)};
}

void SetWindowsProgramPlacesResponder(WindowsProgramPlacesResponder responder)
{
    InstallResponder<WindowsProgramPlacesResponder>(std::move(responder));
}
