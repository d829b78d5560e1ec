/*
 * Replaces the program's global new and delete to count the bytes in use and their highest level.
 * A HeapPeak sets that level back to what is held now, and Bytes gives the rise since. The
 * counters are shared by the whole program, so a second HeapPeak restarts the measurement of the
 * first.
 */
#include "tests/unit/catalogue/HeapPeak.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

// Each block carries its size in front of it, so that every form of delete knows what it frees.
constexpr std::size_t Header = alignof(std::max_align_t);

void* Allocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + Header));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = held.fetch_add(size) + size;
    std::size_t seen = peak.load();
    // A failed exchange loads the current peak into seen, so the loop ends once another thread has
    // stored one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return block + Header;
}

void Free(void* pointer)
{
    if (!pointer)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - Header;
    held.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Free(pointer); }
void operator delete[](void* pointer) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Free(pointer); }

HeapPeak::HeapPeak() : Start(held.load()) { peak.store(Start); }

std::size_t HeapPeak::Bytes() const { return peak.load() - Start; }
