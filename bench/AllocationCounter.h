#pragma once

// Counts the heap bytes the whole process holds, through every malloc-family call: libjpeg,
// Qt's image data and operator new all end in malloc. Linking AllocationCounter.cpp into a program
// replaces malloc and friends for it and for every shared library it loads.
namespace allocations {

// Starts a new peak at what is held now.
void StartPeak();

// How far the bytes held rose above the level at StartPeak() since then. Counted in the sizes the
// allocator actually hands out (malloc_usable_size), which is at most a few bytes more than asked.
long long PeakExtraBytes();

// Bytes held now.
long long LiveBytes();

}  // namespace allocations
