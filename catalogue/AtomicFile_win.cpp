// Windows: the same replacement as elsewhere, on the wide-character file API. Files are opened in
// binary mode (no CR LF translation, no stop at a 0x1A byte); the last step is MoveFileExW, which
// replaces an existing file (the C runtime's rename refuses to) and returns once the move is on
// the medium. Errors become the errno values, and so the texts, of the other systems.

#include "catalogue/AtomicFile.h"
#include "catalogue/WidePath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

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

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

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
// by name before the final move (KeepAttributes).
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
FileReplaceCalls calls = RealCalls;

// Paths are split as bytes: std::filesystem would read them in the ANSI code page, not as UTF-8.
std::string ParentFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string FileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
    const DWORD parent = GetFileAttributesW(WidePath(ParentFolder(path)).c_str());
    return parent != INVALID_FILE_ATTRIBUTES && (parent & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::error_code WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = calls.Write(fd, bytes.data(), bytes.size());
        if (written < 0)
            return LastError();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// A name beside the target that no other save uses at the same time.
std::string TemporaryName(const std::string& target, int attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return ParentFolder(target) + "\\." + FileName(target) + "." +
           std::to_string(GetCurrentProcessId()) + "-" + std::to_string((now + attempt) % 1000000) +
           "-" + std::to_string(counter++) + ".tmp";
}

class TemporaryFile {
public:
    ~TemporaryFile()
    {
        if (Fd >= 0)
            _close(Fd);
        if (!Name.empty())
            DeleteFileW(WidePath(Name).c_str());
    }

    std::error_code Create(const std::string& target)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TemporaryName(target, attempt);
            Fd = calls.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (Fd >= 0) {
                Name = name;
                return {};
            }
            if (errno != EEXIST)
                return LastError();
        }
        return std::make_error_code(std::errc::file_exists);
    }

    int Descriptor() const { return Fd; }

    std::error_code Close()
    {
        const int fd = Fd;
        Fd = -1;
        return calls.Close(fd) == 0 ? std::error_code() : LastError();
    }

    // The old file's hidden, system and archive marks go to its replacement.
    void KeepAttributes(DWORD old)
    {
        const DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (kept != 0)
            SetFileAttributesW(WidePath(Name).c_str(), kept);
    }

    std::error_code RenameOver(const std::string& target)
    {
        if (calls.Rename(Name.c_str(), target.c_str()) != 0)
            return LastError();
        Name.clear();
        return {};
    }

private:
    int Fd = -1;
    std::string Name;
};

// Where the file's bytes first differ from bytes (the shorter length when one is a prefix of the
// other). Reads from the start, a buffer at a time.
std::error_code FirstDifference(int fd, std::string_view bytes, std::size_t& first)
{
    char buffer[65536];
    std::size_t offset = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(HandleOf(fd), buffer, sizeof buffer, &got, nullptr))
            return WindowsError(GetLastError());
        for (std::size_t i = 0; i < got; ++i) {
            if (offset + i >= bytes.size() || buffer[i] != bytes[offset + i]) {
                first = offset + i;
                return {};
            }
        }
        offset += got;
        if (got == 0 || offset >= bytes.size()) {
            first = std::min(offset, bytes.size());
            return {};
        }
    }
}

// The file rewritten where it stands: for a folder that takes no new files.
std::error_code RewriteInPlace(const std::string& target, std::string_view bytes)
{
    const int fd = calls.Open(target.c_str(), O_RDWR, 0);
    if (fd < 0)
        return LastError();
    std::error_code error;
    std::size_t first = 0;
    error = FirstDifference(fd, bytes, first);
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(first);
    if (!error && !SetFilePointerEx(HandleOf(fd), position, nullptr, FILE_BEGIN))
        error = WindowsError(GetLastError());
    if (!error)
        error = WriteAll(fd, bytes.substr(first));
    if (!error && calls.Fsync(fd) != 0)
        error = LastError();
    if (!error && calls.Ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = LastError();
    if (!error && calls.Fsync(fd) != 0)
        error = LastError();
    if (calls.Close(fd) != 0 && !error)
        error = LastError();
    return error;
}

bool RefusesNewFiles(std::error_code error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

}  // namespace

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

std::error_code ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    const DWORD old = GetFileAttributesW(WidePath(path).c_str());
    const bool exists = old != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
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
    }
    if (OnReadOnlyVolume(path))
        return std::make_error_code(std::errc::read_only_file_system);

    TemporaryFile temporary;
    if (auto error = temporary.Create(path)) {
        if (exists && RefusesNewFiles(error))
            return RewriteInPlace(path, bytes);
        return error;
    }
    if (exists && calls.Fchmod(temporary.Descriptor(), 0666) != 0)
        return LastError();
    if (auto error = WriteAll(temporary.Descriptor(), bytes))
        return error;
    if (calls.Fsync(temporary.Descriptor()) != 0)
        return LastError();
    if (auto error = temporary.Close())
        return error;
    if (exists)
        temporary.KeepAttributes(old);
    return temporary.RenameOver(path);
}

FileReplaceCalls RealFileReplaceCalls() { return RealCalls; }

FileReplaceCalls SetFileReplaceCallsForTesting(const FileReplaceCalls& replacement)
{
    const FileReplaceCalls previous = calls;
    calls = replacement;
    return previous;
}
