#pragma once
// The most heap memory this test program held at once, measured through its own operator new
// and delete (every allocation of the catalogue code goes through them).

#include <cstddef>

class HeapPeak {
public:
    HeapPeak();  // starts measuring from what is held now
    // The most bytes held above the level at the start, so far.
    std::size_t Bytes() const;

private:
    std::size_t Start;
};
