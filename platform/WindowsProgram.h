#pragma once
// Where this machine keeps the Windows program launcher.exe, which a disc needs beside its
// autorun.inf to start the launcher on Windows.

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* WindowsProgramName = "launcher.exe";

// The places to look, in order: beside the running program, then where the package installs it.
std::vector<std::string> WindowsProgramPlaces();

// Tests: these places instead of the real ones, until called with std::nullopt.
void SetWindowsProgramPlacesForTesting(std::optional<std::vector<std::string>> places);
