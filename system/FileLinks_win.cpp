/*
 * Resolves links through std::filesystem, with paths made wide on the way in and UTF-8 on the way
 * out.
 */
#include "system/FileLinks.h"
#include "system/WidePath.h"

#include <filesystem>
#include <system_error>

std::string LinkTarget(const std::string& path)
{
    std::error_code error;
    // With error passed, a path that is no link gives no exception.
    const std::filesystem::path target = std::filesystem::read_symlink(WidePath(path), error);
    return error ? std::string() : Utf8Path(target.native());
}

std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path canonical =
        std::filesystem::canonical(path.empty() ? std::wstring(L".") : WidePath(path), error);
    return error ? std::string() : Utf8Path(canonical.native());
}
