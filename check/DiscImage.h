#pragma once
// The ISO 9660 image of a disc folder, ready to burn: Joliet names for Windows, Rock Ridge names
// and permission bits for Linux, ISO level 3 when a file needs it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct ImageRequest {
    std::string folder;  // the disc folder
    std::string output;  // the image file to make; an existing file is replaced
    std::string label;   // the volume label as the author gives it; empty: the folder's name
    // Called now and then while the image is written, and once at the end.
    std::function<void(std::uint64_t written, std::uint64_t total)> progress;
};

struct ImageResult {
    std::string error;  // one sentence, empty when the image was written
    std::string label;  // the volume label it got
    int isoLevel = 0;
    std::uint64_t bytes = 0;  // the image's size
    explicit operator bool() const { return error.empty(); }
};

// Writes the image to a temporary file beside the output and renames it over the output at the
// end, so that a full disc, an unwritable place or an interrupted run leaves no partial image.
// An output inside the folder is left out of the image.
ImageResult WriteDiscImage(const ImageRequest& request);

// A name as a volume label of ISO 9660: upper-case letters, digits and '_' (everything else
// becomes '_'), at most 32 of them; "DISC" when nothing is left.
std::string VolumeLabel(std::string_view name);
