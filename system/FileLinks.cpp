/*
 * Answers where links lead: one step with readlink, or the whole way with realpath.
 */
#include "system/FileLinks.h"

#include <climits>
#include <cstdlib>

#include <unistd.h>

std::string LinkTarget(const std::string& path)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    // readlink writes no terminating null, so its count sets the length.
    target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return target;
}

std::string CanonicalPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.empty() ? "." : path.c_str(), resolved) != nullptr ? resolved : "";
}
