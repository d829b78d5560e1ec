#include "check/ImageLayout.h"

#include "check/DiscImage.h"

LayoutTrial TryImageLayout(const std::string& folder, const std::vector<std::string>& needed)
{
    ImageRequest request;
    request.folder = folder;
    request.needed = needed;
    request.layoutOnly = true;
    const ImageResult result = WriteDiscImage(request);
    return {true, result.error.find("miscounted the layout") != std::string::npos};
}
