#pragma once
// Reading a whole file, and replacing one so that readers see either the old file whole or the
// new one whole, never a mixture: a crash, a full disc or a read-only medium leaves the old file.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

struct FileContents {
    bool exists = false;  // false when there is no file at the path (nothing else went wrong)
    std::string bytes;
    std::error_code error;   // set when the file could not be read although it may exist
    std::uint64_t size = 0;  // the file's size as found, also when it was too large to read
};

// A file larger than limit bytes is not read: its error is "file too large" (its size is told),
// so that a huge or sparse file put where a small one belongs cannot exhaust the memory.
FileContents ReadWholeFile(const std::string& path,
                           std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

// Writes bytes to a new file beside the target, flushes it to the medium and renames it over the
// target. A symbolic link is followed, so its target is replaced and the link stays. The old
// file's permission bits (and, where allowed, its owner) are kept; a new file gets the usual
// permissions for the process. An existing file that is read-only, by its permission bits or by
// the system, is refused with "permission denied" rather than replaced behind the user's back.
// Nothing is left behind on failure. Returns the reason of a failure, or no error.
//
// A folder that refuses new files (permission denied) while the file itself may be written is
// handled by rewriting the file in place, as safely as such a medium allows: the new bytes are
// written from the first byte that differs, flushed, and only then is the file cut to its new
// length and flushed again. A crash before the first write leaves the old file; during the writes
// the old bytes with a part of the new ones over them; after them, before the cut, the new bytes
// followed by the old file's tail beyond the new length (when the new file is shorter); after the
// cut, the new file.
//
// A new file is a document (read and write for whom the umask allows) or, as newFile says, a
// program (executable as well); an old file's bits stay either way. Windows has no such bits.
enum class NewFile { Document, Program };
std::error_code ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                      NewFile newFile = NewFile::Document);

// A replacement too large to hold in memory (a disc image), written piece by piece through the
// new file's descriptor: the same steps and refusals as ReplaceFileAtomically, without its rewrite
// in place (a folder that takes no new file gets none). The new file's name begins with
// namePrefix (by default a dot and the target's name): a short prefix leaves room for it beside
// the longest name a folder holds.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();  // the new file goes unless it replaced the target
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the new file beside the target (links followed) with the old file's permission bits
    // and, where allowed, its owner.
    std::error_code Begin(const std::string& path, const std::string& namePrefix,
                          NewFile newFile = NewFile::Document);
    int Descriptor() const { return Fd; }
    // The new file, while it is being written.
    const std::string& NewPath() const { return Name; }
    // Flushes the new file to the medium, renames it over the target and makes the rename last.
    std::error_code Commit();

private:
    std::string TargetPath;
    std::string Name;
    int Fd = -1;
    bool TargetExists = false;
    std::uint32_t Attributes = 0;
};

// Copies the regular file source to a new file at path, whole or not at all: the bytes go to a
// temporary file beside path, are flushed to the medium, and only then does the file get its
// name. Something already at path is never replaced (file_exists). progress is told the bytes
// copied after each part; when it answers false the copy stops (operation_canceled). Nothing is
// left behind on failure. The new file is a document (see ReplaceFileAtomically).
std::error_code CopyToNewFile(const std::string& source, const std::string& path,
                              const std::function<bool(std::uint64_t copied)>& progress = {});

// The system calls a replacement makes, one pointer each: the real ones unless a test installs
// others. Through them a test fails any single step (a full disc, a medium pulled out, a rename
// refused) or stops the process between two steps, and then checks what is left on the disc.
// Not for use by the program. Empty calls ({}) are the real ones.
struct FileReplaceCalls {
    int (*Open)(const char* path, int flags, mode_t mode);
    int (*Fchmod)(int fd, mode_t mode);
    ssize_t (*Write)(int fd, const void* bytes, size_t count);
    int (*Fsync)(int fd);
    int (*Close)(int fd);
    int (*Rename)(const char* from, const char* to);
    int (*Ftruncate)(int fd, off_t length);
};

FileReplaceCalls RealFileReplaceCalls();
// Makes every later ReplaceFileAtomically use calls; returns the calls installed until now.
FileReplaceCalls SetFileReplaceResponder(const FileReplaceCalls& calls);
