/*
 * Walks a catalogue path one component at a time, looking each one up in the folder that the
 * earlier components already resolved to. A folder is listed only when a direct lookup of the name
 * fails, so a correctly spelled path costs one lstat per component. Nothing is cached: every call
 * sees the folders as they are at that moment.
 */
#include "platform/DiscPath.h"

#include "platform/DiscText.h"
#include "system/DiscEncoding.h"

#include <QString>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& path)
{
    struct stat status {};
    // lstat looks at a symbolic link itself, so a link whose target is gone still counts as an
    // entry.
    return lstat(path.c_str(), &status) == 0;
}

std::string Join(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    // An empty folder gets no slash: "" and "a.jpg" must give "a.jpg", not the absolute "/a.jpg".
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}

}  // namespace

std::string FindEntryIgnoringCase(const std::string& folder, std::string_view name)
{
    if (Exists(Join(folder, name)))
        return std::string(name);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    const QString wanted = DiscText(name);
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        if (DiscText(entryName).compare(wanted, Qt::CaseInsensitive) == 0) {
            // Copied before closedir, as entryName points into memory of the directory stream. Of
            // several names differing only in case, the first that readdir returns wins.
            found = entryName;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::string ResolveDiscPath(std::string_view discPath)
{
    return ResolveDiscPath(std::string(), discPath);
}

std::string ResolveDiscPath(const std::string& folder, std::string_view discPath)
{
    std::string resolved = !discPath.empty() && (discPath[0] == '/' || discPath[0] == '\\')
                               ? std::string("/")
                               : folder;
    std::size_t start = 0;
    // "<=" gives a trailing separator its empty last component: "images\" has size 7, and after
    // the separator at 6 start is 7, so the loop runs once more. The last component sets start to
    // size + 1, which ends it.
    while (start <= discPath.size()) {
        const std::size_t stop = discPath.find_first_of("\\/", start);
        const std::string_view component = discPath.substr(
            start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
        const bool last = stop == std::string_view::npos;
        start = last ? discPath.size() + 1 : stop + 1;
        if (component.empty()) {
            // Keep a trailing separator: "images\" with no name names the folder itself.
            if (last && !resolved.empty() && resolved.back() != '/')
                resolved.push_back('/');
            continue;
        }
        std::string name(component);
        if (component != "." && component != ".." && !Exists(Join(resolved, component))) {
            const std::string text = DiscBytesToUtf8(component);
            if (text != component && Exists(Join(resolved, text))) {
                name = text;
            } else if (std::string match = FindEntryIgnoringCase(resolved, component);
                       !match.empty()) {
                name = std::move(match);
            }
        }
        resolved = Join(resolved, name);
    }
    return resolved;
}

std::string ShownDiscPath(const std::string& folder, std::string_view discPath)
{
    std::string shown = ResolveDiscPath(folder, discPath);
    const std::string root = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // The slash at the end of root keeps "/media/disc" from matching "/media/disc2/a.jpg". An
    // absolute path outside the folder is shown whole.
    if (!root.empty() && shown.starts_with(root))
        shown.erase(0, root.size());
    return shown;
}
