// The process's own file size limit (RLIMIT_FSIZE): the system refuses the write itself.

#include "tests/unit/catalogue/FileSizeLimit.h"

#include <csignal>

#include <sys/resource.h>

struct FileSizeLimit::Previous {
    rlimit limit{};
    void (*handler)(int) = SIG_DFL;
};

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) : previous_(std::make_unique<Previous>())
{
    previous_->handler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_->limit);
    rlimit limit = previous_->limit;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &previous_->limit);
    std::signal(SIGXFSZ, previous_->handler);
}
