#pragma once
// The process's current folder: the disc's root while the launcher runs.

#include <functional>
#include <string>
#include <system_error>

// The current folder, or an empty text when it cannot be read.
std::string CurrentFolder();

// Makes dir the current folder. A failure (an empty or vanished dir) is ignored: the current
// folder then stays what it was.
void MakeCurrent(const std::string& dir);

// Creates a folder (relative to the current folder, unless the path is absolute); an existing
// folder or a failure is ignored.
void MakeFolder(const std::string& name);

// Why dir cannot be made the current folder: it is missing, it is not a folder or it may not be
// entered. No error when it can; nothing changes either way.
std::error_code WhyNotEnterable(const std::string& dir);

// Runs work with dir as the current folder, then makes the folder that was current before current
// again, also when work throws. When dir cannot be made current, work does not run and the reason
// is returned.
std::error_code RunInFolder(const std::string& dir, const std::function<void()>& work);
