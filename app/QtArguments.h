#pragma once
// The arguments Qt's application object is made with.

#include <vector>

// The program's own arguments and, for the disc's Linux program, the window system it must use
// whatever the viewer's environment asks for: it carries the X11 one only. The pointers stay
// valid as long as argv. The last element is a null pointer, as in argv.
std::vector<char*> QtArguments(int argc, char** argv);
