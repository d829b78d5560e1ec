#include "platform/WindowsProgram.h"

#include <QCoreApplication>
#include <QFile>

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
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QLatin1String(WindowsProgramName);
    return {QFile::encodeName(beside).toStdString(),
            std::string(LAUNCHER_WINDOWS_PROGRAM_DIR "/") + WindowsProgramName};
}

void SetWindowsProgramPlacesResponder(std::function<std::vector<std::string>()> responder)
{
    Responder() = std::move(responder);
}
