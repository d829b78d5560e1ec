// Windows: kinds and sizes from the attributes the wide-character API gives, which opens nothing.
// A Windows folder holds no pipes, devices or sockets. Symbolic links and junctions are reparse
// points: StatusOf follows them as stat does elsewhere, EntryStatusOf stops at them, so that a
// junction back to a folder above is not walked round and round.

#include "system/FileStatus.h"
#include "system/WidePath.h"

#include <optional>
#include <system_error>

#include <windows.h>

namespace {

// Windows file systems hold names of at most 255 UTF-16 units.
constexpr std::size_t LongestName = 255;

// The failures that mean there is nothing at the path: among them a name Windows cannot hold
// ("a?b"), which other systems report as missing too.
bool MeansMissing(DWORD error)
{
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DIRECTORY:
            return true;
        default:
            return false;
    }
}

// A name no Windows file system can hold is too long, as other systems say, rather than missing.
bool HoldsOverlongName(std::wstring_view path)
{
    std::size_t length = 0;
    for (const wchar_t c : path) {
        length = c == L'\\' || c == L'/' ? 0 : length + 1;
        if (length > LongestName)
            return true;
    }
    return false;
}

FileStatus TooLong()
{
    FileStatus status;
    status.kind = FileKind::Unreadable;
    status.error = std::make_error_code(std::errc::filename_too_long);
    return status;
}

FileStatus Failure(DWORD error)
{
    FileStatus status;
    if (MeansMissing(error)) {
        status.kind = FileKind::Missing;
        status.error =
            std::make_error_code(error == ERROR_DIRECTORY ? std::errc::not_a_directory
                                                          : std::errc::no_such_file_or_directory);
    } else {
        status.kind = FileKind::Unreadable;
        status.error = WindowsError(error);
    }
    return status;
}

FileStatus FromAttributes(DWORD attributes, DWORD sizeHigh, DWORD sizeLow)
{
    FileStatus status;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        status.kind = FileKind::Folder;
    } else {
        status.kind = FileKind::File;
        status.size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
        status.runnable = true;
    }
    return status;
}

// A symbolic link or a junction: a reparse point that stands for another name. Other reparse
// points (files kept in the cloud, deduplicated files) are the files they look like.
bool IsLink(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           IsReparseTagNameSurrogate(found.dwReserved0);
}

// Reads the attributes of the entry at path into data; what to report instead when there are none.
std::optional<FileStatus> ReadAttributes(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    if (HoldsOverlongName(path))
        return TooLong();
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return Failure(GetLastError());
    return std::nullopt;
}

}  // namespace

FileStatus StatusOf(const std::string& path)
{
    const std::wstring wide = WidePath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (const std::optional<FileStatus> none = ReadAttributes(wide, data))
        return *none;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return FromAttributes(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow);
    // The attributes are the link's own: ask what it leads to. No access is asked for, so this
    // opens a folder or a file in use by another program alike.
    const HANDLE target =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE)
        return Failure(GetLastError());
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(target, &information);
    const DWORD error = GetLastError();
    CloseHandle(target);
    if (!known)
        return Failure(error);
    return FromAttributes(information.dwFileAttributes, information.nFileSizeHigh,
                          information.nFileSizeLow);
}

FileStatus EntryStatusOf(const std::string& path)
{
    const std::wstring wide = WidePath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (const std::optional<FileStatus> none = ReadAttributes(wide, data))
        return *none;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(wide)) {
        FileStatus link;
        link.kind = FileKind::Link;
        return link;
    }
    return FromAttributes(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow);
}

FileIdentity IdentityOf(const std::string& path)
{
    FileIdentity identity;
    // No access is asked for: a cover open in another program is known all the same.
    const HANDLE file = CreateFileW(WidePath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return identity;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!known || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return identity;
    const auto joined = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    identity.valid = true;
    identity.device = information.dwVolumeSerialNumber;
    identity.number = joined(information.nFileIndexHigh, information.nFileIndexLow);
    identity.size = joined(information.nFileSizeHigh, information.nFileSizeLow);
    identity.modified = static_cast<std::int64_t>(joined(
        information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime));
    identity.changed = static_cast<std::int64_t>(joined(information.ftCreationTime.dwHighDateTime,
                                                        information.ftCreationTime.dwLowDateTime));
    return identity;
}

FolderListing ListFolder(const std::string& folder)
{
    FolderListing listing;
    std::wstring pattern = WidePath(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // The root of an empty drive holds not even "." and "..".
        if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND)
            listing.error = WindowsError(error);
        return listing;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            listing.names.push_back(Utf8Path(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return listing;
}

std::error_code WhyNotReadable(const std::string& path)
{
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return WindowsError(GetLastError());
    CloseHandle(file);
    return {};
}

std::string BytesAt(const std::string& path, std::uint64_t offset, std::size_t count)
{
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(count, '\0');
    DWORD got = 0;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    if (GetFileType(file) != FILE_TYPE_DISK ||
        !ReadFile(file, bytes.data(), static_cast<DWORD>(count), &got, &at))
        got = 0;
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}
