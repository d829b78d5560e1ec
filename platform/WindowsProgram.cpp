#include "platform/WindowsProgram.h"

#include "platform/RegularFile.h"

#include <QCoreApplication>

namespace {

std::function<std::vector<std::string>()>& Responder()
{
    static std::function<std::vector<std::string>()> responder;
    return responder;
}

}  // namespace

std::vector<std::string> WindowsProgramPlaces()
{
    if (Responder())
        return Responder()();
    const QString programs = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString name = QLatin1String(WindowsProgramName);
    // The package's folder is found from where the running program lies, so it holds wherever
    // the package is installed.
    return {NativePath(programs + name),
            NativePath(programs + QStringLiteral(LAUNCHER_WINDOWS_DIR_FROM_BINDIR "/") + name)};
}

void SetWindowsProgramPlacesResponder(std::function<std::vector<std::string>()> responder)
{
    Responder() = std::move(responder);
}
