/*
 * Puts wrappers around the system calls of a file save, so that a test can make a chosen call
 * fail, cut writes short or kill the process. Each wrapper asks Proceed first, which records the
 * call and decides its fate, and otherwise goes on to the real call. Constructing a FileCallScript
 * installs the wrappers and destroying it restores the previous ones. Settings and trace are one
 * shared global without a lock, so scripts must not overlap, and the trace must be read before the
 * script goes.
 */
#include "tests/unit/crashsafe/FileCallScript.h"

#include "system/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace {

// Plain function pointers cannot carry state, so the one script lives here.
struct Script {
    FileReplaceCalls real{};
    FileReplaceCalls previous{};
    std::vector<FileCall> trace;
    FileCall failCall = FileCall::Open;
    int failNth = 0;  // 0: nothing fails
    int failError = 0;
    int killBefore = 0;          // 0: nobody is killed
    std::size_t writeLimit = 0;  // 0: no limit
};

Script script;

// Counts the call; false when it is to fail (errno set) instead of running.
bool Proceed(FileCall call)
{
    script.trace.push_back(call);
    // Counts calls of all kinds, this one included, so 1 kills before the first call runs. SIGKILL
    // cannot be caught, so no cleanup follows.
    if (static_cast<int>(script.trace.size()) == script.killBefore)
        std::raise(SIGKILL);
    // Counts calls of this kind alone and matches a single one: after a failed second write, the
    // third goes through.
    if (script.failNth > 0 && call == script.failCall &&
        std::count(script.trace.begin(), script.trace.end(), call) == script.failNth) {
        errno = script.failError;
        return false;
    }
    return true;
}

int Open(const char* path, int flags, mode_t mode)
{
    return Proceed(FileCall::Open) ? script.real.Open(path, flags, mode) : -1;
}

int Fchmod(int fd, mode_t mode)
{
    return Proceed(FileCall::Fchmod) ? script.real.Fchmod(fd, mode) : -1;
}

ssize_t Write(int fd, const void* bytes, size_t count)
{
    if (!Proceed(FileCall::Write))
        return -1;
    // A shorter count makes a genuine short write, which the caller has to continue.
    if (script.writeLimit > 0)
        count = std::min(count, script.writeLimit);
    return script.real.Write(fd, bytes, count);
}

int Fsync(int fd) { return Proceed(FileCall::Fsync) ? script.real.Fsync(fd) : -1; }

int Close(int fd)
{
    // A close that reports an error has still released the descriptor (as on Linux).
    if (!Proceed(FileCall::Close)) {
        // The real close may change errno, so the scripted error is put back afterwards.
        const int error = errno;
        script.real.Close(fd);
        errno = error;
        return -1;
    }
    return script.real.Close(fd);
}

int Rename(const char* from, const char* to)
{
    return Proceed(FileCall::Rename) ? script.real.Rename(from, to) : -1;
}

int Ftruncate(int fd, off_t length)
{
    return Proceed(FileCall::Ftruncate) ? script.real.Ftruncate(fd, length) : -1;
}

}  // namespace

std::string NameOf(FileCall call)
{
    switch (call) {
        case FileCall::Open:
            return "open";
        case FileCall::Fchmod:
            return "fchmod";
        case FileCall::Write:
            return "write";
        case FileCall::Fsync:
            return "fsync";
        case FileCall::Close:
            return "close";
        case FileCall::Rename:
            return "rename";
        case FileCall::Ftruncate:
            return "ftruncate";
    }
    return "?";
}

FileCallScript::FileCallScript()
{
    // Clears the trace and settings of an earlier script before any wrapper can run.
    script = Script{};
    script.real = RealFileReplaceCalls();
    script.previous =
        SetFileReplaceResponder({Open, Fchmod, Write, Fsync, Close, Rename, Ftruncate});
}

FileCallScript::~FileCallScript()
{
    SetFileReplaceResponder(script.previous);
    script = Script{};
}

void FileCallScript::FailAt(FileCall call, int nth, int error)
{
    script.failCall = call;
    script.failNth = nth;
    script.failError = error;
}

void FileCallScript::KillBefore(int nth) { script.killBefore = nth; }

void FileCallScript::LimitWrites(std::size_t bytes) { script.writeLimit = bytes; }

const std::vector<FileCall>& FileCallScript::Trace() const { return script.trace; }
