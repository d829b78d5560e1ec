#pragma once
// The image file as it is written: a new file beside the output (system/AtomicFile.h) that takes
// the output's place only once the image is whole, and that goes with the run when the run is
// interrupted (Ctrl-C, a closed terminal, the file size limit).

#include "system/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

class ImageOutput {
public:
    ImageOutput() = default;
    ~ImageOutput();  // the new file goes unless it was kept
    ImageOutput(const ImageOutput&) = delete;
    ImageOutput& operator=(const ImageOutput&) = delete;

    // Makes the new file beside output: an old image's permission bits, or what the umask leaves
    // for a new one.
    std::error_code Open(const std::string& output);
    // The new file, for the image to be read back from before it is kept.
    const std::string& Path() const;
    // Writes bytes at an offset not written before; runs of zeros become holes, so that a sparse
    // file on the disc makes a sparse image.
    std::error_code Write(const unsigned char* bytes, std::size_t count, std::uint64_t at);
    // Sets the image's size: holes at its end are part of it.
    std::error_code Resize(std::uint64_t size);
    // Flushes the new file and renames it over the output.
    std::error_code Keep();

private:
    std::optional<FileReplacement> Replacement;
    bool Guarded = false;
};
