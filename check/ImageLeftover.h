#pragma once
// What an image run leaves in a folder and must not go on the next disc: the temporary file of a
// run that was killed before it could remove it, and disc images written into the folder. The
// check warns of them and the image writer leaves them out, by the same rule.

#include <cstdint>
#include <string>

// How the image writer's temporary files begin: short, so that any output name still leaves room.
inline constexpr const char* TemporaryImagePrefix = ".launcher-check-";

// Whether the regular file at path (named name, of size bytes) is such a leftover: a temporary
// image, or an ISO 9660 image (whole sectors, the volume descriptor's "CD001" at its place).
bool IsImageLeftover(const std::string& name, const std::string& path, std::uint64_t size);
