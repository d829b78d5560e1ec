#pragma once
// The programs a disc carries in its root folder to start the launcher on its viewers' machines,
// and where this machine keeps them for Init to copy.

#include <functional>
#include <string>
#include <vector>

// Started by autorun.inf on Windows.
inline constexpr const char* WindowsProgramName = "launcher.exe";
// The self-contained Linux program, started by autorun.sh; its name says what it is to a viewer
// who opens the disc in a file manager.
inline constexpr const char* LinuxProgramName = "launcher-linux";

// The places to look for the disc program of that name, in order: beside the running program,
// then where the package installs it.
std::vector<std::string> DiscProgramPlaces(const std::string& name);

// Tests: the places come from the responder instead; an empty responder restores the real ones.
using DiscProgramPlacesResponder = std::function<std::vector<std::string>(const std::string& name)>;
void SetDiscProgramPlacesResponder(DiscProgramPlacesResponder responder);
