#pragma once
// The words a console program was started with, as the bytes this system names files with: a
// folder given on the command line is found whatever characters its name holds.

#include <string>
#include <vector>

// argv[0] .. argv[argc - 1]. On Windows main() gets them in the system's ANSI code page, which has
// no room for most characters: there they are read from the wide command line instead, as UTF-8
// (system/WidePath.h), and argv is the fallback.
std::vector<std::string> ProgramArguments(int argc, char** argv);
