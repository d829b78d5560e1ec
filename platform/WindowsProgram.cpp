#include "platform/WindowsProgram.h"

#include <QCoreApplication>
#include <QFile>

namespace {

std::optional<std::vector<std::string>>& TestPlaces()
{
    static std::optional<std::vector<std::string>> places;
    return places;
}

}  // namespace

std::vector<std::string> WindowsProgramPlaces()
{
    if (TestPlaces())
        return *TestPlaces();
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QLatin1String(WindowsProgramName);
    return {QFile::encodeName(beside).toStdString(),
            std::string(LAUNCHER_WINDOWS_PROGRAM_DIR "/") + WindowsProgramName};
}

void SetWindowsProgramPlacesForTesting(std::optional<std::vector<std::string>> places)
{
    TestPlaces() = std::move(places);
}
