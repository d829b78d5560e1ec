#pragma once
// The process's current folder: the disc's root while the launcher runs.

#include <string>

// The current folder, or an empty text when it cannot be read.
std::string CurrentFolder();

// Makes dir the current folder. A failure (an empty or vanished dir) is ignored: the current
// folder then stays what it was.
void MakeCurrent(const std::string& dir);

// Creates a folder relative to the current folder; an existing folder or a failure is ignored. A
// folder of the same name in another letter case is the same folder on a disc: none is made.
void MakeFolder(const std::string& name);
