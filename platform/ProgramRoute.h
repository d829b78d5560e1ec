#pragma once
// Which way a request to open a program, a document or a web address takes on this system: one
// rule for the program starts and for the disc check, which tells the author beforehand what a
// click will do.

#include <string>

enum class ShellOpenWay { NotFound, StartProgram, OpenWithDesktop };
struct ShellOpenRoute {
    ShellOpenWay way = ShellOpenWay::NotFound;
    // StartProgram: the program's path. OpenWithDesktop: the address the desktop gets, a web
    // address as written or a document's file:// address (its bytes percent-encoded).
    std::string target;
    // NotFound: why, in the system's words.
    std::string reason;
};

// The way for file, found as a start finds it now (the current folder, PATH, what the file is):
//  - a web address (scheme://...): the desktop's browser;
//  - a name without folder: a program looked up on PATH;
//  - a path with backslashes or slashes: resolved against the current folder by the disc-path
//    rules; a program is started, any other file goes to the desktop's default handler.
// A program is, on Windows, a file whose extension the system runs (PATHEXT); elsewhere an
// executable file.
ShellOpenRoute RouteShellOpen(const std::string& file);

// The program of that name on PATH, or nothing.
std::string FindProgramOnPath(const std::string& name);
