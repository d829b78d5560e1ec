#pragma once
// The image's tree, made from the disc folder: folders and files; a symbolic link to a folder or a
// file as what it leads to (a viewer's system could not follow it: Windows sees no links on a
// disc, and where it leads need not be on the disc). Pipes, devices, sockets, dangling links and
// links round in a loop cannot go on a disc and are left out (the check names them), as are the
// excluded paths and the leftovers of image runs.

#include "check/ImageFileSource.h"
#include "check/ImageReadBack.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

// The permission bits a file or folder of the disc folder gets on the disc (relative to the
// folder, separated by '/'; status as the folder has it). Every viewer gets the same, read-only
// files: folders and files readable by all, executable where the folder's file was or where it
// must be; never a set-id or sticky bit.
unsigned ImageMode(const std::string& relative, const struct stat& status);

struct ImageTree {
    IsoImage* image = nullptr;
    // Files that stay out, by device and number: the image being written.
    std::vector<std::pair<dev_t, ino_t>> excluded;
    ReadFailure* failure = nullptr;  // for the files' streams
    bool standIns = false;           // files as zeros of their size, never read: a layout alone
    std::string error;               // why the tree could not be made
    std::uint64_t largestFile = 0;
    std::string largestPath;      // of the largest file, in the folder
    std::uint64_t fileBytes = 0;  // the files' data in whole sectors, each file once
    ImagedFolder imaged;          // what went in; its needed files are set before the tree is made
    std::vector<std::string> leftOut;  // leftovers of image runs, relative to the folder
    std::vector<std::pair<dev_t, ino_t>> ancestors;  // the folders being added, outermost first
    // Every file that went in, by device and number: whatever way leads to one of them (a link, a
    // hard link, a bind mount of the folder) leads to a file of the disc.
    std::set<std::pair<dev_t, ino_t>> files;

    // The folders the disc folder lies in, up to the root: a link to one of them (to "/", to the
    // home folder) would put the disc inside itself.
    void NoteFoldersAbove(const std::string& folder);

    // Adds what the folder at path holds to dir, as relative ("" for the disc folder itself).
    bool AddFolder(IsoDir* dir, const std::string& path, const std::string& relative);

private:
    bool AddEntry(IsoDir* dir, const std::string& full, const std::string& relative,
                  const std::string& name);
};

// Owner root, the permission bits given, the folder's times.
void SetAttributes(IsoNode* node, const struct stat& status, unsigned mode);
