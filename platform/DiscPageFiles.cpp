#include "platform/DiscPageFiles.h"

#include "catalogue/DiscPage.h"
#include "platform/DiscPageFolderFiles.h"
#include "platform/DiscPath.h"
#include "system/AtomicFile.h"
#include "system/CurrentDir.h"
#include "system/FileStatus.h"

#include <algorithm>

namespace {

std::string Below(const std::string& root, const std::string& path)
{
    if (root.empty())
        return path;
    return root.back() == '/' ? root + path : root + "/" + path;
}

// The path as the disc spells it, relative to root.
std::string FoundBelow(const std::string& root, const std::string& path)
{
    // Windows joins the root and the path with a backslash: compared as the page writes paths.
    std::string found = ResolveDiscPath(root, path);
    std::replace(found.begin(), found.end(), '\\', '/');
    std::string prefix = Below(root, "");
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    if (!prefix.empty() && found.starts_with(prefix))
        found.erase(0, prefix.size());
    return found;
}

}  // namespace

std::string_view DiscPageFolderFile(std::string_view name)
{
    for (const auto& [fileName, bytes] : PageFolderFileBytes) {
        if (name == fileName)
            return bytes;
    }
    return {};
}

std::vector<DiscPageFile> DiscPageFiles(const std::string& root, const Catalogue& catalogue)
{
    const DiscPageContent content = DiscPageContentOf(
        catalogue, [&root](const std::string& path) { return FoundBelow(root, path); });
    std::vector<DiscPageFile> files;
    files.push_back({FoundBelow(root, DiscPageFileName), MakeDiscPage(content)});
    for (const char* name : DiscPageFolderFiles) {
        files.push_back({content.folder + "/" + FoundBelow(Below(root, content.folder), name),
                         std::string(DiscPageFolderFile(name))});
    }
    return files;
}

DiscPageWrite WriteDiscPage(const std::string& root, const Catalogue& catalogue)
{
    const std::string existing = FindEntryIgnoringCase(root, DiscPageFolderName);
    // A folder that cannot be made shows as its first file that cannot be written.
    if (existing.empty() || StatusOf(Below(root, existing)).kind != FileKind::Folder)
        MakeFolder(Below(root, DiscPageFolderName));
    // The folder's files first: a page that lands is never without its style and script.
    std::vector<DiscPageFile> files = DiscPageFiles(root, catalogue);
    std::rotate(files.begin(), files.begin() + 1, files.end());
    for (const DiscPageFile& file : files) {
        if (const std::error_code error = ReplaceFileAtomically(Below(root, file.path), file.bytes))
            return {file.path, error};
    }
    return {};
}
