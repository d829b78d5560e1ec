// The disc's Linux program is read from a disc, where every jump of the drive's head costs a
// seek of a seventh of a second. Started, the system reads the program's pages as they are first
// touched, in no order, which from a disc meant over a hundred seeks. So before anything else of
// the program runs, it reads its own file once from start to end, in one sweep of the head, and
// every page is then in memory when it is touched, as Windows does for a program marked to run
// from swap.

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

[[gnu::constructor(101)]] void ReadProgramAhead()
{
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    constexpr std::size_t Chunk = 1 << 20;
    if (void* buffer = std::malloc(Chunk)) {
        while (read(fd, buffer, Chunk) > 0) {
        }
        std::free(buffer);
    }
    close(fd);
}

}  // namespace
