#pragma once
// What the disc image holds, as the image writer sets it up; the disc check foresees the image by
// the same figures.

#include <cstddef>
#include <cstdint>

// ISO 9660 counts in sectors of 2048 bytes.
inline constexpr std::uint64_t ImageSector = 2048;

// ISO levels 1 and 2 hold a file in one extent, of less than 4 GiB; level 3 in several.
inline constexpr std::uint64_t LargestLevel2File = 0xFFFFFFFFull;

// ISO 9660 numbers an image's sectors in 32 bits: an image, and so every file in it, holds less
// than 8 TiB. libisofs counts on past it without a word, and writes a corrupt image.
inline constexpr std::uint64_t LargestImage = 0xFFFFFFFFull * ImageSector;

// The image's Joliet names hold up to 103 UTF-16 units (the standard's 64 are too few for the
// names of home videos; Windows reads the longer ones).
inline constexpr std::size_t JolietNameUnits = 103;

// The volume labels: ISO 9660's 32 characters, Joliet's 16 UTF-16 units.
inline constexpr std::size_t MaxLabelLength = 32;
inline constexpr std::size_t MaxJolietLabelUnits = 16;

// The folder that folders deeper than ISO 9660's eight levels are moved into.
inline constexpr const char* RelocationFolder = "rr_moved";
