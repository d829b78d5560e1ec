/*
 * Answers questions about paths with POSIX calls, keeping no state between them. StatusOf and
 * EntryStatusOf differ only in whether a final link is followed, and both leave reading the result
 * to StatusFrom. The functions that open a file or folder close it again before returning, and a
 * failed system call comes back as a value.
 */
#include "system/FileStatus.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// Must run straight after the stat call whose result it gets, since it reads errno; status counts
// only when result is 0.
FileStatus StatusFrom(int result, const struct stat& status)
{
    FileStatus file;
    if (result != 0) {
        file.error = LastError();
        file.kind = errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unreadable;
    } else if (S_ISREG(status.st_mode)) {
        file.kind = FileKind::File;
        file.size = static_cast<std::uint64_t>(status.st_size);
        // One execute bit, whether of owner, group or others, is enough: 0644 is not runnable,
        // 0744 is.
        file.runnable = (status.st_mode & 0111) != 0;
        file.ownerOnly = (status.st_mode & S_IROTH) == 0;
    } else if (S_ISDIR(status.st_mode)) {
        file.kind = FileKind::Folder;
        file.ownerOnly = (status.st_mode & S_IROTH) == 0;
    } else if (S_ISLNK(status.st_mode)) {
        file.kind = FileKind::Link;
    } else {
        file.kind = FileKind::Other;
    }
    return file;
}

}  // namespace

FileStatus StatusOf(const std::string& path)
{
    struct stat status {};
    const int result = stat(path.c_str(), &status);
    return StatusFrom(result, status);
}

FileStatus EntryStatusOf(const std::string& path)
{
    struct stat status {};
    const int result = lstat(path.c_str(), &status);
    return StatusFrom(result, status);
}

FileIdentity IdentityOf(const std::string& path)
{
    FileIdentity identity;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return identity;
    // Seconds and nanoseconds join into one count: 2 s and 5 ns give 2000000005.
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    identity.valid = true;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.number = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modified = nanoseconds(status.st_mtim);
    identity.changed = nanoseconds(status.st_ctim);
    return identity;
}

FolderListing ListFolder(const std::string& folder)
{
    FolderListing listing;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        listing.error = LastError();
        return listing;
    }
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            listing.names.push_back(name);
    }
    closedir(dir);
    return listing;
}

std::error_code WhyNotReadable(const std::string& path)
{
    // Without O_NONBLOCK, opening a pipe for reading would wait until something opens it for
    // writing.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    close(fd);
    return {};
}

std::string BytesAt(const std::string& path, std::uint64_t offset, std::size_t count)
{
    std::string bytes(count, '\0');
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status {};
    ssize_t got = -1;
    // Asking the open descriptor rather than the path means the file checked is the file read. Ten
    // bytes asked for at offset 95 of a 100-byte file come back as 5.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        got = pread(fd, bytes.data(), count, static_cast<off_t>(offset));
    close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}
