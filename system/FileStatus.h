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
    std::error_code error;   // why it is Missing or Unreadable
};

// What path leads to, symbolic links followed: never a Link.
FileStatus StatusOf(const std::string& path);

// The entry path itself: a symbolic link is a Link, whatever it leads to.
FileStatus EntryStatusOf(const std::string& path);

struct FolderListing {
    std::vector<std::string> names;  // in no particular order, without "." and ".."
    std::error_code error;           // why the folder cannot be read
};

// The names in folder; "" is the current folder.
FolderListing ListFolder(const std::string& folder);
