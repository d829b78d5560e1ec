/*
 * Turns a path's bytes into the UTF-16 that Windows calls take, turns such text back into UTF-8,
 * and maps Windows error numbers to errno values for portable error codes. Both conversions ask
 * for the length first and then fill a string of that size.
 */
#include "system/DiscEncoding.h"
#include "system/WidePath.h"

#include <cerrno>

#include <windows.h>

std::wstring WidePath(std::string_view path)
{
    const std::string utf8 = DiscBytesToUtf8(path);
    // The Windows call treats a length of 0 as an error, so an empty path returns before it.
    if (utf8.empty())
        return {};
    // The length is given explicitly, so no terminating zero is counted or written.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Utf8Path(std::wstring_view path)
{
    if (path.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

int ErrnoOf(unsigned long error)
{
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
            return EINVAL;
        default:
            return EIO;
    }
}

std::error_code WindowsError(unsigned long error)
{
    // The generic category reads the number as an errno value, so ERROR_DISK_FULL compares equal
    // to std::errc::no_space_on_device.
    return std::error_code(ErrnoOf(error), std::generic_category());
}
