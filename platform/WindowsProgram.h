#pragma once
// Where this machine keeps the Windows program launcher.exe, which a disc needs beside its
// autorun.inf to start the launcher on Windows.

#include <functional>
#include <string>
#include <vector>

inline constexpr const char* WindowsProgramName = "launcher.exe";

// The places to look, in order: beside the running program, then where the package installs it.
std::vector<std::string> WindowsProgramPlaces();

// Tests: the places come from the responder instead; an empty responder restores the real ones.
using WindowsProgramPlacesResponder = std::function<std::vector<std::string>()>;
void SetWindowsProgramPlacesResponder(WindowsProgramPlacesResponder responder);
