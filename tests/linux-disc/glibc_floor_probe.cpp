// The disc program's stand-ins for what glibc 2.35 added, linked the way the program is: an
// exception thrown through several frames must reach its handler (the linked-in GCC runtime finds
// each frame's unwinding tables through the stand-in _dl_find_object), hypot must compute, and
// random_device must draw from arc4random.

#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

namespace {

[[gnu::noinline]] int Deepest(int depth)
{
    if (depth == 0)
        throw std::runtime_error("thrown " + std::to_string(depth));
    return Deepest(depth - 1) + 1;
}

}  // namespace

int main(int argc, char**)
{
    try {
        Deepest(20 + argc);
        std::puts("no exception arrived");
        return 1;
    } catch (const std::runtime_error& error) {
        if (std::string(error.what()) != "thrown 0")
            return 1;
    }
    volatile double x = 3.0 * argc;
    volatile double y = 4.0 * argc;
    if (std::hypot(x, y) != 5.0 * argc) {
        std::puts("hypot is wrong");
        return 1;
    }
    // Two draws of 32 random bits are alike once in four thousand million.
    std::random_device random("arc4random");
    if (random() == random()) {
        std::puts("arc4random gives the same twice");
        return 1;
    }
    std::puts("glibc floor: ok");
    return 0;
}
