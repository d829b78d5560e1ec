#pragma once
// Asks the desktop to open a program, a document or a web address, without waiting for it.

#include "platform/ProgramRoute.h"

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

// How a started program ended, when it ended with a failure within a moment of its start (it
// refused its arguments, say): what it said on its error output, its first lines, as UTF-8, or
// when it said nothing, how it ended ("exit status 2").
using FailedAtOnce = std::function<void(const std::string& complaint)>;

// The moment after its start in which a program's failure counts as failing at once.
inline constexpr int FailedAtOnceMilliseconds = 2000;

struct ShellOpenCall {
    std::string file;  // as the caller gave it: a program, a disc path, an address
    std::vector<std::string> arguments;  // each exactly as the program is to get it
    QString folder;                      // the folder the program starts in: the current folder
    bool document = false;               // OpenDocument: the file is opened, never run
    FailedAtOnce failedAtOnce;           // what the caller wants to hear of a quick failure
};

// file is one of the forms RouteShellOpen takes (a web address, a program's name, a path of the
// disc). The program gets the arguments as they are, each one as one argument: no shell ever
// runs, nothing is split, quoted or expanded. File names and the current folder go to the system
// as the bytes they are. A file that no program of the desktop opens is not started.
// failedAtOnce, when given, is called later from the event loop if the program ends with a
// failure within FailedAtOnceMilliseconds; the caller never waits for it.
ShellOpenResult ShellOpen(const std::string& file, const std::vector<std::string>& arguments = {},
                          FailedAtOnce failedAtOnce = {});

// Opens a disc's document (a movie) with the program the viewer's desktop opens its kind of file
// with: on Windows the shell's "open", elsewhere the desktop's opener (xdg-open). The file itself
// is never run, even when it is a program or marked executable: a file named like what Windows runs
// (IsRunByWindowsShell) is not opened anywhere, and on Windows neither is a program of any name.
ShellOpenResult OpenDocument(const std::string& discPath, FailedAtOnce failedAtOnce = {});

// Tests record and answer calls instead of starting anything; an empty responder restores the real
// thing.
using ShellOpenResponder = std::function<ShellOpenResult(const ShellOpenCall&)>;
void SetShellOpenResponder(ShellOpenResponder responder);
