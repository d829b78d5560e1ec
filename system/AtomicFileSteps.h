#pragma once
// The steps of a replacement that differ between systems. AtomicFile.cpp holds the replacement
// itself; AtomicFile_posix.cpp and AtomicFile_win.cpp each define these for their system. A failed
// call sets errno, as the C calls do, so that a reason reads the same on every system.

#include "system/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace atomicfile {

// What is at the path being replaced, and what of the old file its replacement carries.
struct Target {
    std::string path;         // the file that is replaced: where links lead, on systems with links
    bool exists = false;      // a regular file is there
    mode_t mode = 0666;       // permission bits of the new file
    std::uint32_t owner = 0;  // POSIX: the old file's owner and group
    std::uint32_t group = 0;
    std::uint32_t attributes = 0;  // Windows: the old file's attributes
};

// Finds the file that path names and refuses what may not be replaced: a folder, something that
// is not a regular file, a read-only file (or medium, where the system tells).
std::error_code Inspect(const std::string& path, Target& target);

// The characters that separate a path's components. Paths are split as bytes: on Windows
// std::filesystem would read them in the ANSI code page, not as UTF-8.
bool IsSeparator(char c);
char Separator();  // the one new paths are joined with

// The folder that holds path ("." for a bare name), and the name in it.
std::string ParentFolder(const std::string& path);
std::string FileName(const std::string& path);

// A number of this process, which no other process running at the same time has.
unsigned long ProcessNumber();

// Before the new bytes are written: the old file's owner, where the system lets us.
void CarryOwner(int fd, const Target& target);
// After the new file is closed, before it is renamed: what else of the old file the system keeps
// by name.
void CarryMarks(const std::string& temporary, const Target& target);
// Gives the finished temporary file the name target, unless something has that name already
// (then file_exists, and the temporary file stays).
std::error_code RenameToNew(const std::string& temporary, const std::string& target);
// After the rename: makes it last, where the rename itself does not.
void SyncRename(const std::string& folder);

// Up to count bytes from where fd stands; 0 at the end, -1 on failure.
long long ReadSome(int fd, char* buffer, std::size_t count);
std::error_code MoveTo(int fd, std::uint64_t offset);

// Clean-up after a failure: errors are of no further use.
void CloseQuietly(int fd);
void RemoveQuietly(const std::string& path);

}  // namespace atomicfile
