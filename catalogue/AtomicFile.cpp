#include "catalogue/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

constexpr FileReplaceCalls RealCalls{OpenFile, ::fchmod, ::write,    ::fsync,
                                     ::close,  ::rename, ::ftruncate};
FileReplaceCalls calls = RealCalls;

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

std::string ParentFolder(const std::string& path)
{
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

// The path with every symbolic link along the last component followed; a dangling link gives
// the path it points to, which is then created.
std::error_code FollowLinks(std::string& path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? std::error_code() : LastError();
        if (!S_ISLNK(status.st_mode))
            return {};
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return error;
        path = target.is_absolute() ? target.string()
                                    : (std::filesystem::path(ParentFolder(path)) / target).string();
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

std::error_code WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = calls.Write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// A name beside the target that no other save uses at the same time.
std::string TemporaryName(const std::string& target, int attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path path(target);
    return (std::filesystem::path(ParentFolder(target)) /
            ("." + path.filename().string() + "." + std::to_string(getpid()) + "-" +
             std::to_string((now + attempt) % 1000000) + "-" + std::to_string(counter++) + ".tmp"))
        .string();
}

class TemporaryFile {
public:
    ~TemporaryFile()
    {
        if (Fd >= 0)
            close(Fd);
        if (!FileName.empty())
            unlink(FileName.c_str());
    }

    std::error_code Create(const std::string& target, mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TemporaryName(target, attempt);
            Fd = calls.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (Fd >= 0) {
                FileName = name;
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

    std::error_code RenameOver(const std::string& target)
    {
        if (calls.Rename(FileName.c_str(), target.c_str()) != 0)
            return LastError();
        FileName.clear();
        return {};
    }

private:
    int Fd = -1;
    std::string FileName;
};

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);  // the rename is done; a folder that cannot be synced is no reason to fail
        close(fd);
    }
}

// Where the file's bytes first differ from bytes (the shorter length when one is a prefix of the
// other). Reads a buffer at a time.
std::error_code FirstDifference(int fd, std::string_view bytes, std::size_t& first)
{
    char buffer[65536];
    std::size_t offset = 0;
    for (;;) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        const std::size_t count = static_cast<std::size_t>(got);
        for (std::size_t i = 0; i < count; ++i) {
            if (offset + i >= bytes.size() || buffer[i] != bytes[offset + i]) {
                first = offset + i;
                return {};
            }
        }
        offset += count;
        if (count == 0 || offset >= bytes.size()) {
            first = std::min(offset, bytes.size());
            return {};
        }
    }
}

// The file rewritten where it stands: for a folder that takes no new files.
std::error_code RewriteInPlace(const std::string& target, std::string_view bytes)
{
    const int fd = calls.Open(target.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return LastError();
    std::error_code error;
    std::size_t first = 0;
    error = FirstDifference(fd, bytes, first);
    if (!error && lseek(fd, static_cast<off_t>(first), SEEK_SET) < 0)
        error = LastError();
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
    // Not blocking: a pipe put where the catalogue should be must not hang the program.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file inside a "folder" that is really a file does not exist either.
        if (errno != ENOENT && errno != ENOTDIR)
            contents.error = LastError();
        return contents;
    }
    contents.exists = true;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        contents.error = S_ISDIR(status.st_mode)
                             ? std::make_error_code(std::errc::is_a_directory)
                             : std::make_error_code(std::errc::invalid_argument);
        close(fd);
        return contents;
    }
    contents.size = static_cast<std::uint64_t>(status.st_size);
    if (contents.size > limit) {
        contents.error = std::make_error_code(std::errc::file_too_large);
        close(fd);
        return contents;
    }
    // Room for the whole file at once: growing by doubling would hold up to twice its size.
    if (status.st_size > 0)
        contents.bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            contents.error = LastError();
            contents.bytes.clear();
            break;
        }
        // A file that grows while it is read stops at the limit all the same.
        if (contents.bytes.size() + static_cast<std::size_t>(got) > limit) {
            contents.error = std::make_error_code(std::errc::file_too_large);
            contents.bytes.clear();
            break;
        }
        contents.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return contents;
}

std::error_code ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    std::string target = path;
    if (auto error = FollowLinks(target))
        return error;

    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return LastError();
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return std::make_error_code(std::errc::is_a_directory);
        if (!S_ISREG(old.st_mode))
            return std::make_error_code(std::errc::invalid_argument);
        // A file without any write permission is read-only to everybody, the administrator too.
        if ((old.st_mode & 0222) == 0)
            return std::make_error_code(std::errc::permission_denied);
        if (access(target.c_str(), W_OK) != 0)
            return LastError();
    }

    TemporaryFile temporary;
    if (auto error = temporary.Create(target, exists ? (old.st_mode & 07777) : 0666)) {
        if (exists && RefusesNewFiles(error))
            return RewriteInPlace(target, bytes);
        return error;
    }
    if (exists) {
        // Only the administrator may hand a file to another owner; anybody else's save makes the
        // file theirs, as any editor would. Ownership first: changing it may clear set-id bits
        // that the mode then restores.
        [[maybe_unused]] const int owned = fchown(temporary.Descriptor(), old.st_uid, old.st_gid);
        if (calls.Fchmod(temporary.Descriptor(), old.st_mode & 07777) != 0)
            return LastError();
    }
    if (auto error = WriteAll(temporary.Descriptor(), bytes))
        return error;
    if (calls.Fsync(temporary.Descriptor()) != 0)
        return LastError();
    if (auto error = temporary.Close())
        return error;
    if (auto error = temporary.RenameOver(target))
        return error;
    SyncFolder(ParentFolder(target));
    return {};
}

FileReplaceCalls RealFileReplaceCalls() { return RealCalls; }

FileReplaceCalls SetFileReplaceCallsForTesting(const FileReplaceCalls& replacement)
{
    const FileReplaceCalls previous = calls;
    calls = replacement;
    return previous;
}
