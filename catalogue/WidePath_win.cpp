/*
 * Converts paths between disc bytes and Windows' UTF-16, calling the system converter twice each
 * way: once to measure, once to fill a string of that size.
 */
#include "catalogue/DiscEncoding.h"
#include "catalogue/WidePath.h"

#include <windows.h>

std::wstring WidePath(std::string_view path)
{
    const std::string utf8 = DiscBytesToUtf8(path);
    // The converter treats a length of 0 as an error, so empty text returns early.
    if (utf8.empty())
        return {};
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
    // The size counts bytes, not UTF-16 units: L"é" is one unit but needs 2; no terminating zero
    // is included, as the length was passed explicitly.
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}
