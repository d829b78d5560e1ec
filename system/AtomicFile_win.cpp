// Windows: the system's own calls of a replacement, on the wide-character file API. Files are
// opened in binary mode (no CR LF translation, no stop at a 0x1A byte); the last step is
// MoveFileExW, which replaces an existing file (the C runtime's rename refuses to) and returns once
// the move is on the medium. Errors become the errno values, and so the texts, of the other
// systems.

#include "system/AtomicFile.h"
#include "system/AtomicFileSteps.h"
#include "system/WidePath.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Sets errno from the thread's last Windows error and returns -1, as the C calls do.
int Failed()
{
    errno = ErrnoOf(GetLastError());
    return -1;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

int OpenFile(const char* path, int flags, mode_t)
{
    const DWORD access = (flags & O_RDWR)     ? GENERIC_READ | GENERIC_WRITE
                         : (flags & O_WRONLY) ? GENERIC_WRITE
                                              : GENERIC_READ;
    const DWORD disposition =
        (flags & O_CREAT) ? ((flags & O_EXCL) ? CREATE_NEW : OPEN_ALWAYS) : OPEN_EXISTING;
    const HANDLE handle = CreateFileW(WidePath(path).c_str(), access, FILE_SHARE_READ, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Failed();
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                   _O_BINARY | (flags & (O_WRONLY | O_RDWR)));
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

// Windows keeps no permission bits on an open file; the old file's attributes are carried over
// by name before the final move (CarryMarks).
int NoPermissionBits(int, mode_t) { return 0; }

ssize_t WriteFileBytes(int fd, const void* bytes, size_t count)
{
    DWORD written = 0;
    const DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    if (!WriteFile(HandleOf(fd), bytes, chunk, &written, nullptr))
        return Failed();
    return static_cast<ssize_t>(written);
}

int FlushFile(int fd) { return FlushFileBuffers(HandleOf(fd)) ? 0 : Failed(); }

int CloseFile(int fd) { return _close(fd); }

int CutFile(int fd, off_t length)
{
    LARGE_INTEGER position;
    position.QuadPart = length;
    return SetFilePointerEx(HandleOf(fd), position, nullptr, FILE_BEGIN) &&
                   SetEndOfFile(HandleOf(fd))
               ? 0
               : Failed();
}

int MoveOver(const char* from, const char* to)
{
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : Failed();
}

constexpr FileReplaceCalls RealCalls{OpenFile,  NoPermissionBits, WriteFileBytes, FlushFile,
                                     CloseFile, MoveOver,         CutFile};

// Discs and other media mounted read-only refuse a new file with "access denied"; the user is
// better served by being told the medium is read-only.
bool OnReadOnlyVolume(const std::string& path)
{
    wchar_t full[MAX_PATH * 4];
    wchar_t volume[MAX_PATH * 4];
    if (GetFullPathNameW(WidePath(path).c_str(), std::size(full), full, nullptr) == 0 ||
        !GetVolumePathNameW(full, volume, std::size(volume)))
        return false;
    DWORD flags = 0;
    return GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// A path below something that is a file, not a folder: POSIX systems call that "not a directory";
// Windows only says the path was not found.
bool ParentIsAFile(const std::string& path)
{
    const DWORD parent = GetFileAttributesW(WidePath(atomicfile::ParentFolder(path)).c_str());
    return parent != INVALID_FILE_ATTRIBUTES && (parent & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

FileReplaceCalls RealFileReplaceCalls() { return RealCalls; }

std::error_code atomicfile::Inspect(const std::string& path, Target& target)
{
    target.path = path;
    const DWORD old = GetFileAttributesW(WidePath(path).c_str());
    target.exists = old != INVALID_FILE_ATTRIBUTES;
    if (!target.exists) {
        const DWORD error = GetLastError();
        if (ParentIsAFile(path))
            return std::make_error_code(std::errc::not_a_directory);
        if (error != ERROR_FILE_NOT_FOUND)
            return WindowsError(error);
    } else {
        if (old & FILE_ATTRIBUTE_DIRECTORY)
            return std::make_error_code(std::errc::is_a_directory);
        if (old & FILE_ATTRIBUTE_READONLY)
            return std::make_error_code(std::errc::permission_denied);
        target.attributes = old;
    }
    if (OnReadOnlyVolume(path))
        return std::make_error_code(std::errc::read_only_file_system);
    return {};
}

bool atomicfile::IsSeparator(char c) { return c == '\\' || c == '/'; }

char atomicfile::Separator() { return '\\'; }

unsigned long atomicfile::ProcessNumber() { return GetCurrentProcessId(); }

void atomicfile::CarryOwner(int, const Target&) {}

// The old file's hidden, system and archive marks go to its replacement.
void atomicfile::CarryMarks(const std::string& temporary, const Target& target)
{
    const DWORD kept =
        target.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (kept != 0)
        SetFileAttributesW(WidePath(temporary).c_str(), kept);
}

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns once the move is on the medium.
void atomicfile::SyncRename(const std::string&) {}

// Without MOVEFILE_REPLACE_EXISTING the move refuses an existing name.
std::error_code atomicfile::RenameToNew(const std::string& temporary, const std::string& target)
{
    if (MoveFileExW(WidePath(temporary).c_str(), WidePath(target).c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return std::make_error_code(std::errc::file_exists);
    return WindowsError(error);
}

long long atomicfile::ReadSome(int fd, char* buffer, std::size_t count)
{
    DWORD got = 0;
    const DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    if (!ReadFile(HandleOf(fd), buffer, chunk, &got, nullptr))
        return Failed();
    return got;
}

std::error_code atomicfile::MoveTo(int fd, std::uint64_t offset)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(HandleOf(fd), position, nullptr, FILE_BEGIN))
        return WindowsError(GetLastError());
    return {};
}

void atomicfile::CloseQuietly(int fd) { _close(fd); }

void atomicfile::RemoveQuietly(const std::string& path) { DeleteFileW(WidePath(path).c_str()); }

FileContents ReadWholeFile(const std::string& path, std::uint64_t limit)
{
    FileContents contents;
    const std::wstring wide = WidePath(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (ErrnoOf(error) != ENOENT && error != ERROR_DIRECTORY)
            contents.error = WindowsError(error);
        return contents;
    }
    contents.exists = true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        contents.error = std::make_error_code(std::errc::is_a_directory);
        return contents;
    }
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        contents.error = WindowsError(GetLastError());
        return contents;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        contents.error = std::make_error_code(std::errc::invalid_argument);
        CloseHandle(file);
        return contents;
    }
    if (LARGE_INTEGER size; GetFileSizeEx(file, &size))
        contents.size = static_cast<std::uint64_t>(size.QuadPart);
    if (contents.size > limit) {
        contents.error = std::make_error_code(std::errc::file_too_large);
        CloseHandle(file);
        return contents;
    }
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            contents.error = WindowsError(GetLastError());
            contents.bytes.clear();
            break;
        }
        if (got == 0)
            break;
        if (contents.bytes.size() + got > limit) {
            contents.error = std::make_error_code(std::errc::file_too_large);
            contents.bytes.clear();
            break;
        }
        contents.bytes.append(buffer, got);
    }
    CloseHandle(file);
    return contents;
}
