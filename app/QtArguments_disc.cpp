#include "app/QtArguments.h"

std::vector<char*> QtArguments(int argc, char** argv)
{
    // An argument outweighs QT_QPA_PLATFORM: a Wayland session's "wayland" names a plugin this
    // program does not have, and Qt would end it. XWayland runs it there.
    static char platform[] = "-platform";
    static char x11[] = "xcb";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), {platform, x11});
    arguments.push_back(nullptr);
    return arguments;
}
