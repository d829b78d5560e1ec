#include "app/Startup.h"

#include "app/Launcher.h"
#include "app/LauncherApplication.h"
#include "app/QtArguments.h"
#include "look/Fonts.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "system/CurrentDir.h"

#include <QByteArray>
#include <QDir>
#include <QMessageLogContext>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#if !defined(LAUNCHER_VERSION) || !defined(LAUNCHER_PACKAGE_NAME)
#error "the build names the version and the package in LAUNCHER_VERSION and LAUNCHER_PACKAGE_NAME"
#endif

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

// "launcher [edit] --open [FOLDER]", as the desktop's menu starts it: the program works in the
// folder given, or in the one the user picks, as if it had been started there. False when
// there is none to work in: the author cancelled, or the folder cannot be entered (a box says why).
bool EnterDiscFolder(const char* given)
{
    // A folder given is taken as its bytes, whatever its name's encoding.
    std::string path;
    if (given) {
        path = given;
    } else {
        const std::optional<QString> chosen =
            PickFolder(nullptr, QStringLiteral("Open a disc folder"), QDir::homePath());
        if (!chosen)
            return false;
        path = NativePath(*chosen);
    }
    if (const std::error_code error = WhyNotEnterable(path)) {
        ShowMessageBox(nullptr,
                       QStringLiteral("Can't open the folder ") + PathText(path) +
                           QStringLiteral(": ") + QString::fromLocal8Bit(error.message()),
                       QStringLiteral("Error"));
        return false;
    }
    MakeCurrent(path);
    return true;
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
    std::vector<const char*> mode(argv, argv + argc);
    const int open = argc >= 2 && std::strcmp(argv[1], "edit") == 0 ? 2 : 1;
    if (argc > open && argc <= open + 2 && std::strcmp(argv[open], "--open") == 0) {
        if (!EnterDiscFolder(argc == open + 2 ? argv[open + 1] : nullptr))
            return nullptr;
        mode.resize(open);
    }
    std::unique_ptr<LauncherForms> forms = CreateForms();
    CheckEditMode(*Form1, static_cast<int>(mode.size()), mode.data());
    Form1->show();
    return forms;
}

int RunLauncher(int argc, char** argv)
{
    // Asked without a display too, by autorun.sh among others, to tell this program from another
    // of the same name: answered before anything of the window system starts.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("launcher (%s) %s\n", LAUNCHER_PACKAGE_NAME, LAUNCHER_VERSION);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    // The mode comes from the arguments as the program got them, before Qt takes its own.
    const std::vector<const char*> arguments(argv, argv + argc);
    try {
        OtherHandler = qInstallMessageHandler(WhileStarting);
        std::vector<char*> qtArguments = QtArguments(argc, argv);
        int qtArgumentCount = static_cast<int>(qtArguments.size()) - 1;
        LauncherApplication application(qtArgumentCount, qtArguments.data());
        StartingDone();
        // The title the system shows for the running program (task bar, task switching).
        QApplication::setApplicationName(QStringLiteral("DOZ Uzuruder"));
        try {
            const std::unique_ptr<LauncherForms> forms =
                StartLauncher(static_cast<int>(arguments.size()), arguments.data());
            if (forms)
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
