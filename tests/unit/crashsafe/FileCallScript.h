#pragma once
// Scripts the system calls that ReplaceFileAtomically makes (through its FileReplaceCalls seam):
// counts them, fails one with a chosen errno, stops the process just before one, or makes writes
// short. Everything not scripted goes to the real call. The seam is process-wide, so one script
// lives at a time; a forked child inherits the script of its parent.

#include <cstddef>
#include <string>
#include <vector>

enum class FileCall { Open, Fchmod, Write, Fsync, Close, Rename, Ftruncate };

std::string NameOf(FileCall call);

class FileCallScript {
public:
    FileCallScript();   // counting only
    ~FileCallScript();  // the calls in use before come back
    FileCallScript(const FileCallScript&) = delete;
    FileCallScript& operator=(const FileCallScript&) = delete;

    // The nth call (from 1) of that kind fails with error instead of running. (EINTR is what a
    // signal arriving during the call gives; the caller is expected to try again.)
    void FailAt(FileCall call, int nth, int error);
    // The process is killed by SIGKILL just before its nth call (from 1) of any kind runs.
    void KillBefore(int nth);
    // Each write hands at most this many bytes to the system, as a slow or interrupted device may.
    void LimitWrites(std::size_t bytes);

    // The calls made so far, in order.
    const std::vector<FileCall>& Trace() const;
};
