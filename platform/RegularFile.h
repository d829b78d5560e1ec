#pragma once
// Opening a picture file for reading, only when it is a regular file: a folder, a pipe or a
// device put where a cover should be is refused at once instead of hanging or failing later.

#include <QString>

#include <cstdio>
#include <string>

// The file at path (the bytes this system names files with) opened for binary reading, or null.
FILE* OpenRegularFile(const std::string& path);

// A path as those bytes, and back.
std::string NativePath(const QString& path);
QString PathText(const std::string& path);
