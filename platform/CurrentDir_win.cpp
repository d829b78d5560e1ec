// Windows: the current folder through the wide-character API, so a disc folder with non-ASCII
// names works whatever the system's code page.

#include "catalogue/WidePath.h"
#include "platform/CurrentDir.h"

#include <windows.h>

std::string CurrentFolder()
{
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return {};
    std::wstring folder(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, folder.data());
    if (length == 0 || length >= size)
        return {};
    folder.resize(length);
    return Utf8Path(folder);
}

void MakeCurrent(const std::string& dir)
{
    if (!dir.empty())
        SetCurrentDirectoryW(WidePath(dir).c_str());
}

void MakeFolder(const std::string& name) { CreateDirectoryW(WidePath(name).c_str(), nullptr); }
