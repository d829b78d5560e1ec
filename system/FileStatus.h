#pragma once
// What a path names, asked of the file system without opening or waiting on anything, and the
// names a folder holds. Paths are the bytes this system names files with (on Windows, UTF-8:
// system/WidePath.h).

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

enum class FileKind {
    Missing,  // nothing there, or the way to it leads through something that is not a folder
    File,     // a regular file
    Folder,
    Link,        // a symbolic link (or a Windows junction), when links are not followed
    Other,       // a pipe, a device or a socket
    Unreadable,  // the system refuses to tell
};

struct FileStatus {
    FileKind kind = FileKind::Missing;
    std::uint64_t size = 0;  // of a File
    // A File with an execute permission bit set; on Windows, which has no such bits, every File.
    bool runnable = false;
    // A File or a Folder nobody but its owner and group may read (POSIX); never on Windows.
    bool ownerOnly = false;
    std::error_code error;  // why it is Missing or Unreadable
};

// What path leads to, symbolic links followed: never a Link.
FileStatus StatusOf(const std::string& path);

// The entry path itself: a symbolic link is a Link, whatever it leads to.
FileStatus EntryStatusOf(const std::string& path);

// What tells one version of a regular file from another that took its place, for a cache of what
// was read from it: the file system, the file's number in it, its size, and its modification and
// status-change times to the finest the system keeps (on Windows the creation time stands for
// the latter). Links are followed.
struct FileIdentity {
    bool valid = false;  // false: no regular file there
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& path);

struct FolderListing {
    std::vector<std::string> names;  // in no particular order, without "." and ".."
    std::error_code error;           // why the folder cannot be read
};

// The names in folder; "" is the current folder.
FolderListing ListFolder(const std::string& folder);

// Why the file at path cannot be opened for reading; no error when it can. Does not wait on a pipe.
std::error_code WhyNotReadable(const std::string& path);

// The first bytes of the file at path from offset on, at most count of them; fewer (or none) when
// the file is shorter or cannot be read. Does not wait on a pipe.
std::string BytesAt(const std::string& path, std::uint64_t offset, std::size_t count);
