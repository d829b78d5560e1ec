#include "check/TitleFonts.h"

#include <QGuiApplication>

std::unique_ptr<QGuiApplication> MakeTitleFonts(int& argc, char** argv)
{
    // Whatever display the terminal has: the check draws nothing. What the platform says while it
    // starts (no runtime folder, and the like) is no problem of the disc's: the check's output
    // stays its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return application;
}
