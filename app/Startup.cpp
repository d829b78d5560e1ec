#include "app/Startup.h"

#include "app/Launcher.h"
#include "app/LauncherApplication.h"
#include "look/Fonts.h"

#include <exception>
#include <vector>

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
        LauncherApplication application(argc, argv);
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
