// Windows has no file size limit for a process: the write step of the replacement is failed
// through its seam instead, once the file would grow beyond the limit.

#include "system/AtomicFile.h"
#include "tests/support/FileSizeLimit.h"

#include <cerrno>
#include <map>

namespace {
std::uint64_t limitBytes = 0;
std::map<int, std::uint64_t> written;  // bytes so far, by descriptor
FileReplaceCalls real;

ssize_t LimitedWrite(int fd, const void* bytes, size_t count)
{
    std::uint64_t& sofar = written[fd];
    if (sofar + count > limitBytes) {
        if (sofar >= limitBytes) {
            errno = EFBIG;
            return -1;
        }
        count = static_cast<size_t>(limitBytes - sofar);
    }
    const ssize_t done = real.Write(fd, bytes, count);
    if (done > 0)
        sofar += static_cast<std::uint64_t>(done);
    return done;
}

int ForgettingClose(int fd)
{
    written.erase(fd);
    return real.Close(fd);
}
}  // namespace

struct FileSizeLimit::Previous {
    FileReplaceCalls calls;
};

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) : PreviousState(std::make_unique<Previous>())
{
    limitBytes = bytes;
    written.clear();
    real = RealFileReplaceCalls();
    FileReplaceCalls limited = real;
    limited.Write = LimitedWrite;
    limited.Close = ForgettingClose;
    PreviousState->calls = SetFileReplaceResponder(limited);
}

FileSizeLimit::~FileSizeLimit() { SetFileReplaceResponder(PreviousState->calls); }
