// Windows: the current folder through the wide-character API, so a disc folder with non-ASCII
// names works whatever the system's code page.

#include "system/CurrentDir.h"
#include "system/WidePath.h"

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

std::error_code WhyNotEnterable(const std::string& dir)
{
    const DWORD attributes = GetFileAttributesW(WidePath(dir).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return WindowsError(GetLastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::error_code RunInFolder(const std::string& dir, const std::function<void()>& work)
{
    // By its path: Windows makes a folder current by its name only.
    struct ComeBack {
        const std::string previous = CurrentFolder();
        ~ComeBack() { MakeCurrent(previous); }
    } comeBack;
    if (!SetCurrentDirectoryW(WidePath(dir).c_str()))
        return WindowsError(GetLastError());
    work();
    return {};
}
