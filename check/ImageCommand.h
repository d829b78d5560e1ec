#pragma once
// launcher-check's disc image: the options that ask for it (--image OUT.iso, --label NAME,
// --force, --verify) and the image written after the check. The image writer needs libisofs, which
// only the Linux build has: the Windows build refuses these options.

#include "check/DiscCheck.h"

#include <string>
#include <vector>

struct ImageOptions {
    std::string output;  // the image file; empty when no image is asked for
    std::string label;
    bool labelGiven = false;
    bool force = false;
    bool verify = false;
};

// The image options' lines of the usage text: a line after the first, and a closing paragraph.
// Both empty where the build makes no images.
extern const char* const ImageSynopsis;
extern const char* const ImageUsage;

enum class ImageOption {
    NotOne,   // not an image option
    Taken,    // taken into the options, with its value
    Wrong,    // wrong (a value missing): said why on standard error, the usage follows
    Refused,  // this build makes no images: said so in one line on standard error
};

// Takes arguments[at] when it is an image option, with the value it needs; at then points at the
// last argument taken.
ImageOption TakeImageOption(const std::vector<std::string>& arguments, std::size_t& at,
                            ImageOptions& options);

// Writes the image of folder, checked as check: refused while the check found errors, unless
// --force was given. Says what it wrote, or why not. Whether the image was written.
bool MakeImage(const ImageOptions& options, const std::string& folder, const DiscCheck& check);
