/*
 * Hands on the program's own arguments unchanged, adding only the final null.
 */
#include "app/QtArguments.h"

std::vector<char*> QtArguments(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    return arguments;
}
