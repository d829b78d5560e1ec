#include "check/ImageLayout.h"

#include "check/DiscImage.h"

LayoutTrial TryImageLayout(const std::string& folder, const std::vector<std::string>& needed)
{
    ImageRequest request;
    request.folder = folder;
    request.needed = needed;
    request.layoutOnly = true;
    const ImageResult result = WriteDiscImage(request);
    const bool miscount = result.error.find("miscounted the layout") != std::string::npos;
    // A folder that cannot be read, a file too large: the library never got to the layout.
    return {result.error.empty() || miscount, miscount};
}
