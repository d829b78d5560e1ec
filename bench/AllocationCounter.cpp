/*
 * Replaces the program's C allocation functions with wrappers that forward to glibc and keep count
 * of the live heap bytes and their peak. Each block counts at its usable size, which glibc can
 * tell again when the block is freed, so no table of blocks is needed. StartPeak marks a level,
 * and PeakExtraBytes tells how far the count has risen above it since.
 */
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#include <malloc.h>

// glibc's own allocator under its internal names, which the replacements below forward to.
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* p);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

// Constant-initialised, so they are ready for allocations made before any constructor runs.
std::atomic<long long> live{0};
std::atomic<long long> peak{0};
std::atomic<long long> start{0};

void Raise(long long now)
{
    long long high = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads high, so the loop ends once this value is stored or another thread
    // has stored one as high.
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}

void* Taken(void* p)
{
    if (p != nullptr) {
        // fetch_add returns the count before the addition, so the size is added once more for
        // Raise.
        Raise(live.fetch_add(static_cast<long long>(malloc_usable_size(p)),
                             std::memory_order_relaxed) +
              static_cast<long long>(malloc_usable_size(p)));
    }
    return p;
}

void Given(void* p)
{
    if (p != nullptr) {
        live.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    }
}

}  // namespace

namespace allocations {

void StartPeak()
{
    // The live count is not reset, as older blocks are still to be freed: from 1000 live bytes, a
    // peak of 1500 reads as 500 extra.
    const long long now = live.load();
    start.store(now);
    peak.store(now);
}

long long PeakExtraBytes() { return peak.load() - start.load(); }

long long LiveBytes() { return live.load(); }

}  // namespace allocations

extern "C" {

void* malloc(size_t size) noexcept { return Taken(__libc_malloc(size)); }

void free(void* p) noexcept
{
    Given(p);
    __libc_free(p);
}

void* calloc(size_t count, size_t size) noexcept { return Taken(__libc_calloc(count, size)); }

void* realloc(void* p, size_t size) noexcept
{
    // Read before the call, which may free the old block. Growing from 104 usable bytes to 168
    // adds 64; a failed call leaves both block and count alone.
    const long long before = p != nullptr ? static_cast<long long>(malloc_usable_size(p)) : 0;
    void* moved = __libc_realloc(p, size);
    if (moved != nullptr) {
        const long long after = static_cast<long long>(malloc_usable_size(moved));
        Raise(live.fetch_add(after - before, std::memory_order_relaxed) + after - before);
    } else if (size == 0) {  // glibc frees p and returns null
        live.fetch_sub(before, std::memory_order_relaxed);
    }
    return moved;
}

void* memalign(size_t alignment, size_t size) noexcept
{
    return Taken(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return Taken(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    // A power of two shares no bit with the number below it: 32 & 31 is 0, while 24 & 23 is 16 and
    // is refused.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = Taken(p);
    return 0;
}

void* valloc(size_t size) noexcept { return Taken(__libc_memalign(4096, size)); }

void* pvalloc(size_t size) noexcept
{
    // Rounds up to whole pages of 4096 bytes: 5000 becomes 8192.
    return Taken(__libc_memalign(4096, (size + 4095) & ~size_t(4095)));
}

}  // extern "C"
