#include "check/TitleFonts.h"

#include <QGuiApplication>

#include <clocale>
#include <string>

std::unique_ptr<QGuiApplication> MakeTitleFonts(int& argc, char** argv)
{
    // Whatever display the terminal has: the check draws nothing. What the platform says while it
    // starts (no runtime folder, and the like) is no problem of the disc's: the check's output
    // stays its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Qt takes the terminal's locale for the C library too; the check prints its numbers as it
    // always did.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    std::setlocale(LC_ALL, locale.c_str());
    qInstallMessageHandler(previous);
    return application;
}
