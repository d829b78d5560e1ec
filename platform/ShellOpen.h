#pragma once
// Asks the desktop to open a program, a document or a web address, without waiting for it.

#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Whether the program, document or address was started, and if not, why.
struct ShellOpenResult {
    bool started = false;
    std::string reason;  // why nothing started, in the system's words (UTF-8); empty when started

    static ShellOpenResult Started() { return {true, {}}; }
    static ShellOpenResult NotStarted(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return started; }
};

struct ShellOpenCall {
    std::string file;  // as the caller gave it: a program, a disc path, an address
    std::vector<std::string> arguments;  // each exactly as the program is to get it
    QString folder;                      // the folder the program starts in: the current folder
};

// file is one of:
//  - a web address (scheme://...): handed to the desktop's browser;
//  - a name without folder: a program looked up on PATH;
//  - a path with backslashes or slashes: resolved against the current folder by the disc-path
//    rules; an executable file is started, any other file goes to the desktop's default handler.
// The program gets the arguments as they are, each one as one argument: no shell ever runs,
// nothing is split, quoted or expanded. File names and the current folder go to the system as
// the bytes they are. A file that no program of the desktop opens is not started.
ShellOpenResult ShellOpen(const std::string& file, const std::vector<std::string>& arguments = {});

// The way ShellOpen takes for file, found as ShellOpen finds it now (the current folder, PATH,
// what the file is).
enum class ShellOpenWay { NotFound, StartProgram, OpenWithDesktop };
struct ShellOpenRoute {
    ShellOpenWay way = ShellOpenWay::NotFound;
    // StartProgram: the program's path. OpenWithDesktop: the address the desktop gets, a web
    // address as written or a document's file:// address (its bytes percent-encoded).
    std::string target;
    // NotFound: why, in the system's words.
    std::string reason;
};
ShellOpenRoute RouteShellOpen(const std::string& file);

// Tests record and answer calls instead of starting anything; an empty responder restores the real
// thing.
using ShellOpenResponder = std::function<ShellOpenResult(const ShellOpenCall&)>;
void SetShellOpenResponder(ShellOpenResponder responder);
