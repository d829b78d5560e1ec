#include "check/ImageLeftover.h"

#include "system/FileStatus.h"

namespace {

// The first volume descriptor of ISO 9660 begins at sector 16; its identifier follows the type
// byte.
constexpr std::uint64_t DescriptorIdAt = 16 * 2048 + 1;
constexpr std::uint64_t SmallestImage = 17 * 2048;

}  // namespace

bool IsImageLeftover(const std::string& name, const std::string& path, std::uint64_t size)
{
    if (name.starts_with(TemporaryImagePrefix))
        return true;
    return size >= SmallestImage && size % 2048 == 0 && BytesAt(path, DescriptorIdAt, 5) == "CD001";
}
