#pragma once
// A disc image read back through each system's tree, with libisofs's own reader: what a viewer of
// Windows or Linux finds on the disc, and how that differs from the folder it was made of.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The two trees of the image and who reads them.
enum class ImageView {
    Joliet,     // Windows
    RockRidge,  // Linux and the other Unix systems
};

const char* ViewName(ImageView view);  // "Windows (Joliet)", "Linux (Rock Ridge)"

// A file or folder of an image as one system reads it.
struct ImageEntry {
    enum class Kind { File, Folder, Link, Other };
    std::string path;  // relative to the root, separated by '/'
    Kind kind = Kind::File;
    std::uint64_t size = 0;  // of a File
    unsigned mode = 0;       // permission bits
    unsigned uid = 0, gid = 0;
};

struct ImageListing {
    std::string error;                // why the image cannot be read that way
    std::string label;                // the volume label that tree's system shows
    std::vector<ImageEntry> entries;  // in tree order: a folder before what it holds
};

// Reads an image's tree as the view's system does.
ImageListing ReadImage(const std::string& image, ImageView view);

// The content of the file at path in the image's tree of view; empty when there is none.
std::string ReadImageFile(const std::string& image, ImageView view, const std::string& path);

// The volume label the view's system shows, read from the volume descriptors themselves.
std::string ImageLabel(const std::string& image, ImageView view);

// Something a tree of the image holds differently from the folder.
struct ViewProblem {
    ImageView view = ImageView::Joliet;
    bool needed = false;  // the catalogue needs it: a viewer of that system sees a failure
    std::string path;     // as the folder spells it
    std::string text;     // one sentence
};

// What the folder gave the image, for the trees read back to be held against.
struct ImagedFolder {
    struct Entry {
        std::string source;  // the path in the folder, links followed to it
        bool folder = false;
        std::uint64_t size = 0;
    };
    std::map<std::string, Entry> entries;  // by path in the image
    std::set<std::string> needed;          // what the catalogue needs, as in ImageRequest
};

// Reads both trees of the image and adds to problems what each holds differently from the folder.
// With verify, the content of every file is compared with the folder's too (a file that lies in
// the same place in both trees is read once). Returns why a tree cannot be read at all, after the
// view's name; empty when both can.
std::string CompareImageTrees(const std::string& image, const ImagedFolder& folder, bool verify,
                              std::vector<ViewProblem>& problems);
