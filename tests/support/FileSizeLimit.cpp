// The process's own file size limit (RLIMIT_FSIZE): the system refuses the write itself.

#include "tests/support/FileSizeLimit.h"

#include <csignal>

#include <sys/resource.h>

struct FileSizeLimit::Previous {
    rlimit limit{};
    void (*handler)(int) = SIG_DFL;
};

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) : PreviousState(std::make_unique<Previous>())
{
    PreviousState->handler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &PreviousState->limit);
    rlimit limit = PreviousState->limit;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &PreviousState->limit);
    std::signal(SIGXFSZ, PreviousState->handler);
}
