// The launcher's own start-up, ended at the first paint of the main window: what a user waits for
// before the menu appears.

#include "app/Launcher.h"
#include "app/LauncherApplication.h"
#include "app/Startup.h"
#include "bench/QuitAfterFirstPaint.h"

int main(int argc, char** argv)
{
    const std::vector<const char*> arguments(argv, argv + argc);
    LauncherApplication application(argc, argv);
    QuitAfterFirstPaint quitter;
    const auto forms = StartLauncher(static_cast<int>(arguments.size()), arguments.data());
    Form1->installEventFilter(&quitter);
    QApplication::exec();
    return 0;
}
