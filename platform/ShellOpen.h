#pragma once
// Asks the desktop to open a program, a document or a web address, without waiting for it.

#include <QString>

#include <functional>
#include <string>

// Results are compared with this value by the callers: above it means started.
inline constexpr int ShellOpenStartedAbove = 32;

struct ShellOpenCall {
    std::string file;    // as the caller gave it: a program name, a disc path or a web address
    std::string params;  // the parameter text, split into arguments like a shell splits words
    QString folder;      // the folder the program starts in: the current folder
};

// file is one of:
//  - a web address (scheme://...): handed to the desktop's browser;
//  - a name without folder: a program looked up on PATH;
//  - a path with backslashes or slashes: resolved against the current folder by the disc-path
//    rules; an executable file is started, any other file goes to the desktop's default handler.
// The parameter text is split into arguments (quotes group words); no shell ever runs, nothing
// is expanded. Returns a value above ShellOpenStartedAbove when the program was started, and one
// of ShellOpenStartedAbove or below when it was not (missing, not runnable, refused).
int ShellOpen(const std::string& file, const std::string& params);

// Tests record and answer calls instead of starting anything; an empty recorder restores the real thing.
using ShellOpenRecorder = std::function<int(const ShellOpenCall&)>;
void SetShellOpenRecorder(ShellOpenRecorder recorder);
