// Windows: the wide command line, split into words by the system's CommandLineToArgvW.

#include "system/ProgramArguments.h"
#include "system/WidePath.h"

#include <windows.h>
// shellapi.h needs windows.h first
#include <shellapi.h>

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8Path(words[i]));
    LocalFree(words);
    return arguments;
}
