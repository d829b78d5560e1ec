// Windows: the file system itself ignores letter case, so "images\" is the folder "Images" as it
// stands and no search is needed; the path keeps the system's own backslashes. Paths are the
// program's bytes, which the file functions read as UTF-8 (system/WidePath.h).

#include "platform/DiscPath.h"
#include "system/WidePath.h"

#include <windows.h>

std::string ResolveDiscPath(std::string_view discPath)
{
    std::string path(discPath);
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

std::string ResolveDiscPath(const std::string& folder, std::string_view discPath)
{
    const std::string path = ResolveDiscPath(discPath);
    const bool absolute = (!path.empty() && path[0] == '\\') || path.find(':') != std::string::npos;
    if (folder.empty() || absolute)
        return path;
    return folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + path;
}

std::string FindEntryIgnoringCase(const std::string& folder, std::string_view name)
{
    const std::string path = folder.empty() ? std::string(name) : folder + "\\" + std::string(name);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(WidePath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    return Utf8Path(found.cFileName);
}

std::string ShownDiscPath(const std::string&, std::string_view discPath)
{
    return std::string(discPath);
}
