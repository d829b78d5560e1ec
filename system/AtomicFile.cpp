// The replacement, the same on every system; the system's own steps are in the halves
// (system/AtomicFileSteps.h), its calls behind FileReplaceCalls.

#include "system/AtomicFile.h"

#include "system/AtomicFileSteps.h"
#include "system/TestHook.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

#include <fcntl.h>

using namespace atomicfile;

namespace {

// The calls a test installed, or the real ones.
FileReplaceCalls Calls()
{
    const FileReplaceCalls& installed = InstalledResponder<FileReplaceCalls>();
    // A set counts as installed by its Open pointer alone, so a test that fills Open must fill the
    // other pointers too; they are called without a check.
    return installed.Open ? installed : RealFileReplaceCalls();
}

// Must run directly after the failed call, before another call can overwrite errno. The generic
// category lets callers compare the result with std::errc values, as RefusesNewFiles does.
std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// A write may take fewer bytes than it was offered: of 10 bytes with 4 taken, the next round
// offers the remaining 6. Empty input succeeds without a call.
std::error_code WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = Calls().Write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal came before any byte was written, so the same bytes are offered again.
            if (errno == EINTR)
                continue;
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// A name beside the target, beginning with prefix, that no other save uses at the same time.
std::string TemporaryName(const std::string& target, const std::string& prefix, int attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::string folder = ParentFolder(target);
    std::string name = folder;
    if (!IsSeparator(name.back()))
        name += Separator();
    // For "/a/b.txt" with prefix ".b.txt." in process 12 this gives something like
    // "/a/.b.txt.12-345678-0.tmp". The process number separates running processes; the counter,
    // raised for each name, separates threads and retries within one.
    return name + prefix + std::to_string(ProcessNumber()) + "-" +
           std::to_string((now + attempt) % 1000000) + "-" + std::to_string(counter++) + ".tmp";
}

// Owns the descriptor and the name of an unfinished copy, so that each early return of
// CopyToNewFile closes and removes it.
class TemporaryFile {
public:
    ~TemporaryFile()
    {
        if (Fd >= 0)
            CloseQuietly(Fd);
        if (!Name.empty())
            RemoveQuietly(Name);
    }

    std::error_code Create(const std::string& target, mode_t mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name =
                TemporaryName(target, "." + atomicfile::FileName(target) + ".", attempt);
            // O_EXCL refuses a name that exists, so no other file is opened or overwritten. Name
            // is set only after success, which keeps the destructor from removing a file that this
            // object did not make.
            Fd = Calls().Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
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
    const std::string& FileName() const { return Name; }

    std::error_code Close()
    {
        const int fd = Fd;
        // Given up before the close, so that the destructor does not close the same number again
        // when the close fails.
        Fd = -1;
        return Calls().Close(fd) == 0 ? std::error_code() : LastError();
    }

    // The file has its name: nothing to remove.
    void Placed() { Name.clear(); }

    std::error_code RenameOver(const std::string& target)
    {
        if (Calls().Rename(Name.c_str(), target.c_str()) != 0)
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
        const long long got = ReadSome(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        const std::size_t count = static_cast<std::size_t>(got);
        for (std::size_t i = 0; i < count; ++i) {
            // With "abcX" on the disc and "abcdef" wanted, first becomes 3. A file that runs on
            // beyond bytes also stops here, at the length of bytes.
            if (offset + i >= bytes.size() || buffer[i] != bytes[offset + i]) {
                first = offset + i;
                return {};
            }
        }
        offset += count;
        // Reached without a difference: the file ended or all of bytes matched. A file "abc"
        // against "abcdef" gives 3, and equal contents give their full length, so nothing is
        // written later.
        if (count == 0 || offset >= bytes.size()) {
            first = std::min(offset, bytes.size());
            return {};
        }
    }
}

// The file rewritten where it stands: for a folder that takes no new files.
std::error_code RewriteInPlace(const std::string& target, std::string_view bytes)
{
    // Opened without O_TRUNC, because the old bytes must stay until new ones cover them, and for
    // reading too, because the comparison comes first.
    const int fd = Calls().Open(target.c_str(), O_RDWR, 0);
    if (fd < 0)
        return LastError();
    std::error_code error;
    std::size_t first = 0;
    error = FirstDifference(fd, bytes, first);
    // The comparison moved the file position, so it is set back to the first difference before
    // writing.
    if (!error)
        error = MoveTo(fd, first);
    if (!error)
        error = WriteAll(fd, bytes.substr(first));
    // If the cut reached the medium before the new bytes, a crash could lose the old tail without
    // having the new contents.
    if (!error && Calls().Fsync(fd) != 0)
        error = LastError();
    if (!error && Calls().Ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = LastError();
    if (!error && Calls().Fsync(fd) != 0)
        error = LastError();
    // The descriptor is closed whatever failed before, and the earliest error is the one reported.
    if (Calls().Close(fd) != 0 && !error)
        error = LastError();
    return error;
}

// Other failures, such as a full disc, do not lead to a rewrite in place, which would put the old
// contents at risk.
bool RefusesNewFiles(std::error_code error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

}  // namespace

// "/a//b.txt" gives "/a", "/b" gives "/" and a bare "b" gives "."; the result is never empty,
// which TemporaryName relies on when it looks at the last character.
std::string atomicfile::ParentFolder(const std::string& path)
{
    std::size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return ".";
    // The separators before the name belong to neither; a root keeps its own.
    std::size_t last = end;
    while (last > 1 && IsSeparator(path[last - 2]))
        --last;
    return path.substr(0, last == 1 ? 1 : last - 1);
}

std::string atomicfile::FileName(const std::string& path)
{
    std::size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    return path.substr(start);
}

FileReplacement::~FileReplacement()
{
    if (Fd >= 0)
        CloseQuietly(Fd);
    if (!Name.empty())
        RemoveQuietly(Name);
}

std::error_code FileReplacement::Begin(const std::string& path, const std::string& namePrefix,
                                       NewFile newFile)
{
    Target target;
    // The umask trims these when the file is created: under 022, 0666 becomes 0644 and 0777
    // becomes 0755.
    target.mode = newFile == NewFile::Program ? 0777 : 0666;
    if (auto error = Inspect(path, target))
        return error;
    TargetPath = target.path;
    TargetExists = target.exists;
    Attributes = target.attributes;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 100)
            return std::make_error_code(std::errc::file_exists);
        const std::string name = TemporaryName(
            target.path, namePrefix.empty() ? "." + FileName(target.path) + "." : namePrefix,
            attempt);
        Fd = Calls().Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, target.mode);
        if (Fd >= 0) {
            Name = name;
            break;
        }
        if (errno != EEXIST)
            return LastError();
    }
    if (target.exists) {
        // Ownership first: changing it may clear set-id bits that the mode then restores.
        CarryOwner(Fd, target);
        // The umask also trimmed the old file's bits at Open: 0664 under 022 was created as 0644,
        // and this sets it back to 0664.
        if (Calls().Fchmod(Fd, target.mode) != 0)
            return LastError();
    }
    return {};
}

std::error_code FileReplacement::Commit()
{
    // Flushed before the rename, or a crash could leave the target's name on a file whose bytes
    // never reached the medium.
    if (Calls().Fsync(Fd) != 0)
        return LastError();
    const int fd = Fd;
    Fd = -1;
    if (Calls().Close(fd) != 0)
        return LastError();
    // Done before the rename, while the old file still stands at TargetPath. A failure up to and
    // including the rename leaves Name set, so the destructor removes the new file.
    if (TargetExists) {
        Target target;
        target.path = TargetPath;
        target.exists = true;
        target.attributes = Attributes;
        CarryMarks(Name, target);
    }
    if (Calls().Rename(Name.c_str(), TargetPath.c_str()) != 0)
        return LastError();
    Name.clear();
    SyncRename(ParentFolder(TargetPath));
    return {};
}

std::error_code ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                      NewFile newFile)
{
    FileReplacement replacement;
    // A negative descriptor means Begin failed before it made a new file. A permission error from
    // Fchmod comes later, with the descriptor open, and is returned as it is.
    if (auto error = replacement.Begin(path, {}, newFile)) {
        // A folder that takes no new file: an existing file is rewritten where it stands.
        if (replacement.Descriptor() < 0 && RefusesNewFiles(error)) {
            Target target;
            // Begin's error does not tell which step refused. If it was Inspect, it refuses again
            // here and the first error is returned.
            if (!Inspect(path, target) && target.exists)
                return RewriteInPlace(target.path, bytes);
        }
        return error;
    }
    if (auto error = WriteAll(replacement.Descriptor(), bytes))
        return error;
    return replacement.Commit();
}

std::error_code CopyToNewFile(const std::string& source, const std::string& path,
                              const std::function<bool(std::uint64_t copied)>& progress)
{
    const int from = Calls().Open(source.c_str(), O_RDONLY, 0);
    if (from < 0)
        return LastError();
    struct Closer {
        int fd;
        ~Closer() { CloseQuietly(fd); }
    } closeSource{from};

    TemporaryFile temporary;
    if (auto error = temporary.Create(path, 0666))
        return error;
    // Large parts: a video of gigabytes, told in a few thousand steps.
    std::string buffer(1 << 20, '\0');
    std::uint64_t copied = 0;
    for (;;) {
        const long long got = ReadSome(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (got == 0)
            break;
        if (auto error = WriteAll(temporary.Descriptor(),
                                  std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return error;
        copied += static_cast<std::uint64_t>(got);
        // Told the running total after each part is written; an empty source never calls it. On a
        // cancel the temporary file's destructor removes what was copied.
        if (progress && !progress(copied))
            return std::make_error_code(std::errc::operation_canceled);
    }
    if (Calls().Fsync(temporary.Descriptor()) != 0)
        return LastError();
    if (auto error = temporary.Close())
        return error;
    if (auto error = RenameToNew(temporary.FileName(), path))
        return error;
    temporary.Placed();
    SyncRename(ParentFolder(path));
    return {};
}

// Calls() looks the set up at each step, so a change takes effect from the next call, even in the
// middle of a replacement.
FileReplaceCalls SetFileReplaceResponder(const FileReplaceCalls& calls)
{
    return InstallResponder<FileReplaceCalls>(calls);
}
