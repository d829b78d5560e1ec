#include "app/Startup.h"

#include "app/Launcher.h"
#include "app/LauncherApplication.h"
#include "look/Fonts.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

// Without a window system to reach, making the application object ends the program through Qt's
// fatal message, which advises to reinstall and aborts with a core dump. While the application
// object is made, the window system's messages are kept back instead: one line names the problem
// when nothing can be shown, and they go out as usual when the object stands.
QtMessageHandler OtherHandler = nullptr;
struct KeptMessage {
    QtMsgType type;
    std::string category;
    std::string text;
};
std::vector<KeptMessage> KeptBack;

bool FromWindowSystem(const QMessageLogContext& context)
{
    return context.category && QByteArray(context.category).startsWith("qt.qpa.");
}

void WhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::string problem = message.section(u'\n', 0, 0).toStdString();
        for (const KeptMessage& kept : KeptBack) {
            if (kept.text.find("display") != std::string::npos) {
                problem = kept.text;
                break;
            }
        }
        if (problem.ends_with("display ") || problem.ends_with("display"))
            problem = "no display to show a window on (DISPLAY is not set)";
        std::fprintf(stderr, "launcher: %s\n", problem.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (FromWindowSystem(context)) {
        KeptBack.push_back({type, context.category, message.toStdString()});
        return;
    }
    OtherHandler(type, context, message);
}

void StartingDone()
{
    qInstallMessageHandler(OtherHandler);
    for (const KeptMessage& kept : KeptBack) {
        const QMessageLogContext context(nullptr, 0, nullptr, kept.category.c_str());
        OtherHandler(kept.type, context, QString::fromStdString(kept.text));
    }
    KeptBack.clear();
}

}  // namespace

std::unique_ptr<LauncherForms> CreateForms()
{
    auto forms = std::make_unique<LauncherForms>();
    forms->form1 = std::make_unique<TForm1>();
    Form1 = forms->form1.get();
    return forms;
}

std::unique_ptr<LauncherForms> StartLauncher(int argc, const char* const* argv)
{
    InstallFontStandIns();
    std::unique_ptr<LauncherForms> forms = CreateForms();
    CheckEditMode(*Form1, argc, argv);
    Form1->show();
    return forms;
}

int RunLauncher(int argc, char** argv)
{
    // The mode comes from the arguments as the program got them, before Qt takes its own.
    const std::vector<const char*> arguments(argv, argv + argc);
    try {
        OtherHandler = qInstallMessageHandler(WhileStarting);
        LauncherApplication application(argc, argv);
        StartingDone();
        // The title the system shows for the running program (task bar, task switching).
        QApplication::setApplicationName(QStringLiteral("DOZ Uzuruder"));
        try {
            const std::unique_ptr<LauncherForms> forms =
                StartLauncher(static_cast<int>(arguments.size()), arguments.data());
            QApplication::exec();
        } catch (const std::exception& error) {
            LauncherApplication::ShowException(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            LauncherApplication::ShowException(QString());
        }
    } catch (...) {
        // Not even the application object could be made: there is nothing to show it with.
    }
    return 0;
}
