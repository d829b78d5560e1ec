// Windows: no image writer (libisofs is not built for Windows), so no image options. Asking for
// an image says where to make it.

#include "check/ImageCommand.h"

#include <iostream>

const char* const ImageSynopsis = "";
const char* const ImageUsage = "";

namespace {

constexpr const char* NoImages =
    "launcher-check: this build makes no disc images; make the image with the Linux "
    "launcher-check\n";

}  // namespace

ImageOption TakeImageOption(const std::vector<std::string>& arguments, std::size_t& at,
                            ImageOptions&)
{
    const std::string& argument = arguments[at];
    if (argument != "--image" && argument != "--label" && argument != "--force" &&
        argument != "--verify")
        return ImageOption::NotOne;
    std::cerr << NoImages;
    return ImageOption::Refused;
}

// Never reached: every option that asks for an image is refused.
bool MakeImage(const ImageOptions&, const std::string&, const DiscCheck&)
{
    std::cerr << NoImages;
    return false;
}
