#pragma once
// Where links lead, for a walk through a folder that must not go round in circles. Kept apart from
// FileStatus.h because on Windows these two need std::filesystem, which brings the whole C++ locale
// and stream library into any program that links them: the disc check does, the launcher does not.

#include <string>

// Where the symbolic link at path leads, as the link says it; empty when path is no link or the
// link cannot be read.
std::string LinkTarget(const std::string& path);

// The absolute path of what path leads to, every link resolved: one folder reached along two ways
// gives one path. Empty when it cannot be resolved.
std::string CanonicalPath(const std::string& path);
