// The launcher of a home-made video disc. Started as "launcher edit" it is the disc author's tool.

#include "app/Startup.h"

int main(int argc, char** argv) { return RunLauncher(argc, argv); }
