#include "platform/DiscPrograms.h"

#include "platform/RegularFile.h"
#include "system/TestHook.h"

#include <QCoreApplication>

std::vector<std::string> DiscProgramPlaces(const std::string& name)
{
    if (const DiscProgramPlacesResponder& responder =
            InstalledResponder<DiscProgramPlacesResponder>())
        return responder(name);
    const QString programs = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString file = QString::fromStdString(name);
    // The package's folder is found from where the running program lies, so it holds wherever
    // the package is installed.
    return {NativePath(programs + file),
            NativePath(programs + QStringLiteral(LAUNCHER_DISC_PROGRAMS_FROM_BINDIR "/") + file)};
}

void SetDiscProgramPlacesResponder(DiscProgramPlacesResponder responder)
{
    InstallResponder<DiscProgramPlacesResponder>(std::move(responder));
}
