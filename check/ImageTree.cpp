/*
 * Walks the disc folder depth first and builds the libisofs tree from it, adding up sizes and
 * recording what went in on the way. AddFolder lists one folder and hands each name to AddEntry,
 * which adds a node and calls AddFolder again for a subfolder. Both use ancestors to catch loops,
 * so NoteFoldersAbove has to fill it before the walk starts. A false return ends the whole walk
 * with the reason in error, while an entry that is skipped returns true.
 */
#include "check/ImageTree.h"

#include "check/ImageLeftover.h"
#include "check/ImageLimits.h"
#include "platform/DiscPrograms.h"
#include "platform/InitDiscFolder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>

namespace {

std::string SystemError(int error) { return std::strerror(error); }

// Whether a file of the disc's root is one that Linux desktops start: those are executable on the
// disc whatever the folder's bits are.
bool StartedOnLinux(const std::string& relative)
{
    // Compared with the whole relative path, so a file of the same name in a subfolder does not
    // match.
    return relative == LinuxAutorunFileName || relative == LinuxProgramName;
}

}  // namespace

unsigned ImageMode(const std::string& relative, const struct stat& status)
{
    // Folders need the execute bit to be entered. A file of 0750 becomes 0555, one of 0640 becomes
    // 0444.
    const bool runnable = S_ISDIR(status.st_mode) || (status.st_mode & 0111) != 0 ||
                          (S_ISREG(status.st_mode) && StartedOnLinux(relative));
    return runnable ? 0555 : 0444;
}

void SetAttributes(IsoNode* node, const struct stat& status, unsigned mode)
{
    iso_node_set_permissions(node, mode);
    iso_node_set_uid(node, 0);
    iso_node_set_gid(node, 0);
    iso_node_set_mtime(node, status.st_mtime);
    iso_node_set_atime(node, status.st_atime);
    iso_node_set_ctime(node, status.st_ctime);
}

void ImageTree::NoteFoldersAbove(const std::string& folder)
{
    std::string up = folder;
    struct stat status {};
    while (up.size() < PATH_MAX && stat((up += "/..").c_str(), &status) == 0) {
        const std::pair<dev_t, ino_t> identity(status.st_dev, status.st_ino);
        if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end())
            break;  // the root is its own parent
        ancestors.insert(ancestors.begin(), identity);
    }
}

bool ImageTree::AddFolder(IsoDir* dir, const std::string& path, const std::string& relative)
{
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) {
        error = "cannot read the folder " + path + ": " + SystemError(errno);
        return false;
    }
    struct stat own {};
    fstat(dirfd(folder), &own);
    ancestors.emplace_back(own.st_dev, own.st_ino);
    std::vector<std::string> names;
    while (const dirent* item = readdir(folder)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    // Closed before the entries are added, so a deep tree does not hold one descriptor open per
    // level.
    closedir(folder);
    // readdir gives no fixed order; sorted, the same folder is walked the same way each time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!AddEntry(dir, path + "/" + name, relative.empty() ? name : relative + "/" + name,
                      name))
            return false;
    }
    ancestors.pop_back();
    return true;
}

bool ImageTree::AddEntry(IsoDir* dir, const std::string& full, const std::string& relative,
                         const std::string& name)
{
    struct stat status {};
    if (stat(full.c_str(), &status) != 0) {
        if (lstat(full.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            return true;  // dangling, or round in a loop
        error = "cannot read " + full + ": " + SystemError(errno);
        return false;
    }
    const std::pair<dev_t, ino_t> identity(status.st_dev, status.st_ino);
    // Compared by device and number, so an excluded file is recognised under another name or
    // through a link too.
    if (std::find(excluded.begin(), excluded.end(), identity) != excluded.end())
        return true;
    IsoNode* node = nullptr;
    int added = 0;
    if (S_ISDIR(status.st_mode)) {
        // Only the folders on the current path count: a link to a sibling folder is added as a
        // second copy of it.
        if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end())
            return true;  // a link back to a folder above: a loop
        IsoDir* sub = nullptr;
        added = iso_image_add_new_dir(image, dir, name.c_str(), &sub);
        node = reinterpret_cast<IsoNode*>(sub);
    } else if (S_ISREG(status.st_mode)) {
        const auto size = static_cast<std::uint64_t>(status.st_size);
        // A needed file is put in even when it looks like a leftover.
        if (!imaged.needed.contains(relative) && IsImageLeftover(name, full, size)) {
            leftOut.push_back(relative);
            return true;
        }
        // The empty path marks that no file was seen yet, so a first file of 0 bytes is still
        // noted. Of equal sizes the first stays.
        if (size > largestFile || largestPath.empty()) {
            largestFile = size;
            largestPath = full;
        }
        // A file reached twice (a hard link, a link to it) goes into the image once.
        if (files.insert(identity).second)
            fileBytes += (size + ImageSector - 1) / ImageSector * ImageSector;
        IsoStream* stream = NewFileStream(full, status, failure, standIns);
        IsoFile* file = nullptr;
        added = stream == nullptr ? ISO_OUT_OF_MEM
                                  : iso_image_add_new_file(image, dir, name.c_str(), stream, &file);
        // The node takes over the stream only on success; after a failure the reference is still
        // ours to release.
        if (added < 0 && stream != nullptr)
            iso_stream_unref(stream);
        node = reinterpret_cast<IsoNode*>(file);
    } else {
        return true;
    }
    if (added < 0) {
        error = "cannot put " + full + " into the image: " + iso_error_to_msg(added);
        return false;
    }
    SetAttributes(node, status, ImageMode(relative, status));
    imaged.entries[relative] = {
        full, S_ISDIR(status.st_mode),
        static_cast<std::uint64_t>(S_ISREG(status.st_mode) ? status.st_size : 0)};
    return !S_ISDIR(status.st_mode) || AddFolder(reinterpret_cast<IsoDir*>(node), full, relative);
}
