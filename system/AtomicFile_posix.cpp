// POSIX: the system's own calls of a replacement. A symbolic link is followed to the file it
// names; the old file's owner and permission bits go to the new one; the folder is synced after
// the rename so that the rename itself survives a crash.

#include "system/AtomicFile.h"
#include "system/AtomicFileSteps.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenFile(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags | O_CLOEXEC, mode);
}

constexpr FileReplaceCalls RealCalls{OpenFile, ::fchmod, ::write,    ::fsync,
                                     ::close,  ::rename, ::ftruncate};

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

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
        path = target.is_absolute()
                   ? target.string()
                   : (std::filesystem::path(atomicfile::ParentFolder(path)) / target).string();
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

}  // namespace

FileReplaceCalls RealFileReplaceCalls() { return RealCalls; }

std::error_code atomicfile::Inspect(const std::string& path, Target& target)
{
    target.path = path;
    if (auto error = FollowLinks(target.path))
        return error;
    struct stat old {};
    target.exists = stat(target.path.c_str(), &old) == 0;
    if (!target.exists) {
        return errno == ENOENT ? std::error_code() : LastError();
    }
    if (S_ISDIR(old.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(old.st_mode))
        return std::make_error_code(std::errc::invalid_argument);
    // A file without any write permission is read-only to everybody, the administrator too.
    if ((old.st_mode & 0222) == 0)
        return std::make_error_code(std::errc::permission_denied);
    if (access(target.path.c_str(), W_OK) != 0)
        return LastError();
    target.mode = old.st_mode & 07777;
    target.owner = old.st_uid;
    target.group = old.st_gid;
    return {};
}

bool atomicfile::IsSeparator(char c) { return c == '/'; }

char atomicfile::Separator() { return '/'; }

unsigned long atomicfile::ProcessNumber() { return static_cast<unsigned long>(getpid()); }

void atomicfile::CarryOwner(int fd, const Target& target)
{
    // Only the administrator may hand a file to another owner; anybody else's save makes the file
    // theirs, as any editor would.
    [[maybe_unused]] const int owned = fchown(fd, target.owner, target.group);
}

void atomicfile::CarryMarks(const std::string&, const Target&) {}

void atomicfile::SyncRename(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);  // the rename is done; a folder that cannot be synced is no reason to fail
        close(fd);
    }
}

std::error_code atomicfile::RenameToNew(const std::string& temporary, const std::string& target)
{
    // A second name, then the temporary one gone: the link refuses an existing name, on any
    // system. File systems without links (FAT on a stick) get the rename that refuses one.
    if (link(temporary.c_str(), target.c_str()) == 0) {
        unlink(temporary.c_str());
        return {};
    }
    if (errno == EEXIST)
        return LastError();
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return LastError();
    // Neither: look, then rename; only a file made in between could be replaced.
    struct stat there {};
    if (lstat(target.c_str(), &there) == 0)
        return std::make_error_code(std::errc::file_exists);
    return rename(temporary.c_str(), target.c_str()) == 0 ? std::error_code() : LastError();
}

long long atomicfile::ReadSome(int fd, char* buffer, std::size_t count)
{
    return read(fd, buffer, count);
}

std::error_code atomicfile::MoveTo(int fd, std::uint64_t offset)
{
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 ? LastError() : std::error_code();
}

void atomicfile::CloseQuietly(int fd) { close(fd); }

void atomicfile::RemoveQuietly(const std::string& path) { unlink(path.c_str()); }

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
