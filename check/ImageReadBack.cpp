#include "check/ImageReadBack.h"

#include "check/ImageLimits.h"
#include "check/StartLibisofs.h"
#include "system/Unicode.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes read per call: a file of the image through libisofs's stream, and both sides of a
// comparison of content.
constexpr std::size_t ChunkBytes = 64 << 10;
constexpr std::size_t CompareBytes = 1 << 20;
constexpr std::size_t Sector = ImageSector;

struct DataSourceDeleter {
    void operator()(IsoDataSource* source) const { iso_data_source_unref(source); }
};

// An image read through the tree of one view, as that view's system reads it.
class ImportedImage {
public:
    ImportedImage(const std::string& path, ImageView view)
    {
        if (!StartLibisofs()) {
            Error = "the image library does not start";
            return;
        }
        IsoDataSource* source = nullptr;
        if (const int status = iso_data_source_new_from_file(path.c_str(), &source); status < 0) {
            Error = std::string("cannot read the image: ") + iso_error_to_msg(status);
            return;
        }
        Source.reset(source);
        IsoImage* image = nullptr;
        if (const int status = iso_image_new("", &image); status < 0) {
            Error = std::string("cannot read the image: ") + iso_error_to_msg(status);
            return;
        }
        Image.reset(image);
        IsoReadOpts* options = nullptr;
        if (const int status = iso_read_opts_new(&options, 0); status < 0) {
            Error = std::string("cannot read the image: ") + iso_error_to_msg(status);
            return;
        }
        if (view == ImageView::Joliet) {
            iso_read_opts_set_no_rockridge(options, 1);
            iso_read_opts_set_preferjoliet(options, 1);
            // The names as recorded: a version number left on them is what Windows shows too.
            iso_read_opts_set_joliet_map(options, 0);
        } else {
            iso_read_opts_set_no_joliet(options, 1);
        }
        iso_read_opts_set_no_iso1999(options, 1);
        iso_read_opts_set_no_aaip(options, 1);
        iso_read_opts_set_no_md5(options, 1);
        IsoReadImageFeatures* features = nullptr;
        const int status = iso_image_import(image, source, options, &features);
        iso_read_opts_free(options);
        if (status < 0) {
            Error = std::string("cannot read the image: ") + iso_error_to_msg(status);
        } else if (view == ImageView::Joliet && !iso_read_image_features_has_joliet(features)) {
            Error = "the image has no Joliet tree";
        } else if (view == ImageView::RockRidge && !iso_read_image_features_rr_loaded(features)) {
            Error = "the image has no Rock Ridge tree";
        }
        if (features != nullptr)
            iso_read_image_features_destroy(features);
    }

    const std::string& Failure() const { return Error; }
    IsoDir* Root() const { return iso_image_get_root(Image.get()); }

private:
    std::unique_ptr<IsoDataSource, DataSourceDeleter> Source;
    std::unique_ptr<IsoImage, ImageDeleter> Image;
    std::string Error;
};

// Calls visit for every node below dir, a folder before what it holds, with its path.
void VisitTree(IsoDir* dir, const std::string& prefix,
               const std::function<void(IsoNode*, const std::string&)>& visit)
{
    IsoDirIter* iterator = nullptr;
    if (iso_dir_get_children(dir, &iterator) != 1)
        return;
    IsoNode* node = nullptr;
    while (iso_dir_iter_next(iterator, &node) == 1) {
        const std::string name = iso_node_get_name(node);
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        visit(node, path);
        if (ISO_NODE_IS_DIR(node))
            VisitTree(reinterpret_cast<IsoDir*>(node), path, visit);
    }
    iso_dir_iter_free(iterator);
}

struct StreamCloser {
    void operator()(IsoStream* stream) const { iso_stream_close(stream); }
};

// Reads a file of an imported image piece by piece; false when it cannot be read to its end.
bool ReadStream(IsoNode* node, const std::function<bool(const char*, std::size_t)>& take)
{
    IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
    if (stream == nullptr || iso_stream_open(stream) < 0)
        return false;
    const std::unique_ptr<IsoStream, StreamCloser> open(stream);
    std::vector<char> buffer(ChunkBytes);
    for (;;) {
        const int got = iso_stream_read(stream, buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!take(buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

// Where a file's bytes lie in the image; none when libisofs cannot tell.
std::vector<iso_file_section> SectionsOf(IsoNode* node)
{
    int count = 0;
    iso_file_section* sections = nullptr;
    std::vector<iso_file_section> found;
    if (iso_file_get_old_image_sections(reinterpret_cast<IsoFile*>(node), &count, &sections, 0) ==
        1) {
        found.assign(sections, sections + count);
        std::free(sections);
    }
    return found;
}

std::string ExtentsOf(IsoNode* node)
{
    std::string extents;
    for (const iso_file_section& section : SectionsOf(node))
        extents += std::to_string(section.block) + ":" + std::to_string(section.size) + " ";
    return extents;
}

// Reads a file of the image piece by piece: straight from its extents in the image file, a
// megabyte at a time (libisofs's own stream reads a sector per call), or through the stream when
// libisofs cannot tell where it lies. False when it cannot be read to its end.
bool ReadImageBytes(const std::string& image, IsoNode* node,
                    const std::function<bool(const char*, std::size_t)>& take)
{
    const std::vector<iso_file_section> sections = SectionsOf(node);
    if (sections.empty())
        return ReadStream(node, take);
    const int fd = open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<char> buffer(CompareBytes);
    bool whole = true;
    for (const iso_file_section& section : sections) {
        auto at = static_cast<off_t>(section.block) * static_cast<off_t>(Sector);
        std::size_t left = section.size;
        while (whole && left > 0) {
            const ssize_t got = pread(fd, buffer.data(), std::min(left, buffer.size()), at);
            whole = got > 0 && take(buffer.data(), static_cast<std::size_t>(got));
            if (whole) {
                left -= static_cast<std::size_t>(got);
                at += got;
            }
        }
    }
    close(fd);
    return whole;
}

// Whether a file of the image holds the same bytes as the folder's file.
bool SameContent(const std::string& image, IsoNode* node, const std::string& source)
{
    const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    std::vector<char> theirs(CompareBytes);
    off_t at = 0;
    bool same = ReadImageBytes(image, node, [&](const char* bytes, std::size_t count) {
        std::size_t compared = 0;
        while (compared < count) {
            const ssize_t got =
                pread(fd, theirs.data(), std::min(count - compared, theirs.size()), at);
            if (got <= 0 ||
                std::memcmp(bytes + compared, theirs.data(), static_cast<std::size_t>(got)) != 0)
                return false;
            compared += static_cast<std::size_t>(got);
            at += got;
        }
        return true;
    });
    char more = 0;
    same = same && pread(fd, &more, 1, at) == 0;
    close(fd);
    return same;
}

ImageEntry EntryOf(IsoNode* node, const std::string& path)
{
    ImageEntry entry;
    entry.path = path;
    switch (iso_node_get_type(node)) {
        case LIBISO_DIR:
            entry.kind = ImageEntry::Kind::Folder;
            break;
        case LIBISO_FILE:
            entry.kind = ImageEntry::Kind::File;
            entry.size =
                static_cast<std::uint64_t>(iso_file_get_size(reinterpret_cast<IsoFile*>(node)));
            break;
        case LIBISO_SYMLINK:
            entry.kind = ImageEntry::Kind::Link;
            break;
        default:
            entry.kind = ImageEntry::Kind::Other;
    }
    entry.mode = iso_node_get_permissions(node) & 07777;
    entry.uid = iso_node_get_uid(node);
    entry.gid = iso_node_get_gid(node);
    return entry;
}

// UTF-16 big-endian text, as Joliet records it, in UTF-8; blanks at the end dropped.
std::string FromUtf16BigEndian(std::string_view bytes)
{
    std::string littleEndian(bytes.substr(0, bytes.size() / 2 * 2));
    for (std::size_t i = 0; i + 1 < littleEndian.size(); i += 2)
        std::swap(littleEndian[i], littleEndian[i + 1]);
    std::string text = Utf16LeToUtf8(littleEndian);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// What a tree of the image holds differently from the folder it was made of. With verify, the
// content of every file is compared with the folder's; a file whose extents were compared in an
// earlier tree (verified, by path) is not read again when it lies in the same place.
void CompareView(const std::string& image, ImageView view, const ImagedFolder& tree, bool verify,
                 std::map<std::string, std::string>& verified, std::vector<ViewProblem>& problems,
                 std::string& error)
{
    const ImportedImage imported(image, view);
    if (!imported.Failure().empty()) {
        error = imported.Failure();
        return;
    }
    std::map<std::string, IsoNode*> seen;
    VisitTree(imported.Root(), "",
              [&seen](IsoNode* node, const std::string& path) { seen.emplace(path, node); });
    const auto needed = [&tree](const std::string& path) {
        if (tree.needed.contains(path))
            return true;
        const auto after = tree.needed.lower_bound(path + "/");
        return after != tree.needed.end() && after->starts_with(path + "/");
    };
    for (const auto& [path, source] : tree.entries) {
        const auto found = seen.find(path);
        if (found == seen.end()) {
            problems.push_back({view, needed(path), path, "is not there under its name"});
            continue;
        }
        IsoNode* node = found->second;
        if (source.folder != ISO_NODE_IS_DIR(node)) {
            problems.push_back({view, needed(path), path,
                                source.folder ? "is not a folder there" : "is not a file there"});
        } else if (!source.folder) {
            const auto size =
                static_cast<std::uint64_t>(iso_file_get_size(reinterpret_cast<IsoFile*>(node)));
            if (size != source.size) {
                problems.push_back({view, needed(path), path,
                                    "is " + std::to_string(size) + " bytes there, not " +
                                        std::to_string(source.size)});
            } else if (verify) {
                const std::string extents = ExtentsOf(node);
                const auto earlier = verified.find(path);
                if (extents.empty() || earlier == verified.end() || earlier->second != extents) {
                    if (SameContent(image, node, source.source))
                        verified[path] = extents;
                    else
                        problems.push_back({view, needed(path), path,
                                            "holds other bytes there than the folder's file"});
                }
            }
        }
    }
    for (const auto& [path, node] : seen) {
        // The folder deep folders are moved into for ISO 9660 shows in Joliet, empty.
        if (path == RelocationFolder && !tree.entries.contains(path))
            continue;
        if (!tree.entries.contains(path))
            problems.push_back({view, false, path, "is there, but not in the folder"});
    }
}

}  // namespace

const char* ViewName(ImageView view)
{
    return view == ImageView::Joliet ? "Windows (Joliet)" : "Linux (Rock Ridge)";
}

// The volume label a view's system shows: the primary volume descriptor's for Rock Ridge, the
// Joliet supplementary descriptor's for Joliet. Read from the descriptors themselves.
std::string ImageLabel(const std::string& image, ImageView view)
{
    const int fd = open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string label;
    unsigned char descriptor[Sector];
    for (off_t sector = 16; sector < 16 + 32; ++sector) {
        if (pread(fd, descriptor, Sector, sector * static_cast<off_t>(Sector)) !=
                static_cast<ssize_t>(Sector) ||
            std::memcmp(descriptor + 1, "CD001", 5) != 0 || descriptor[0] == 255)
            break;
        const std::string_view id(reinterpret_cast<const char*>(descriptor) + 40, 32);
        const bool joliet = descriptor[0] == 2 && descriptor[88] == '%' && descriptor[89] == '/';
        if (view == ImageView::RockRidge && descriptor[0] == 1) {
            label = std::string(id);
            label.erase(label.find_last_not_of(' ') + 1);
            break;
        }
        if (view == ImageView::Joliet && joliet) {
            label = FromUtf16BigEndian(id);
            break;
        }
    }
    close(fd);
    return label;
}

ImageListing ReadImage(const std::string& image, ImageView view)
{
    ImageListing listing;
    const ImportedImage imported(image, view);
    listing.error = imported.Failure();
    if (!listing.error.empty())
        return listing;
    listing.label = ImageLabel(image, view);
    VisitTree(imported.Root(), "", [&listing](IsoNode* node, const std::string& path) {
        listing.entries.push_back(EntryOf(node, path));
    });
    return listing;
}

std::string ReadImageFile(const std::string& image, ImageView view, const std::string& path)
{
    const ImportedImage imported(image, view);
    std::string content;
    if (!imported.Failure().empty())
        return content;
    VisitTree(imported.Root(), "", [&](IsoNode* node, const std::string& at) {
        if (at == path && ISO_NODE_IS_FILE(node))
            ReadStream(node, [&content](const char* bytes, std::size_t count) {
                content.append(bytes, count);
                return true;
            });
    });
    return content;
}

std::string CompareImageTrees(const std::string& image, const ImagedFolder& folder, bool verify,
                              std::vector<ViewProblem>& problems)
{
    std::map<std::string, std::string> verified;
    for (const ImageView view : {ImageView::Joliet, ImageView::RockRidge}) {
        std::string error;
        CompareView(image, view, folder, verify, verified, problems, error);
        if (!error.empty())
            return std::string(ViewName(view)) + ": " + error;
    }
    return {};
}
