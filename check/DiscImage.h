#pragma once
// The ISO 9660 image of a disc folder, ready to burn: Joliet names for Windows, Rock Ridge names
// and permission bits for Linux, ISO level 3 when a file needs it. Read back after writing through
// each system's tree (check/ImageReadBack.h), so that what is checked is what the viewers get.

#include "check/ImageReadBack.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ImageRequest {
    std::string folder;   // the disc folder
    std::string output;   // the image file to make; an existing disc image is replaced
    std::string label;    // the volume label as the author gives it; empty: the folder's name
    bool force = false;   // replace an existing file outside the folder that is no disc image
    bool verify = false;  // compare every file's content in each tree with the folder's file
    // The files the catalogue needs (and the launcher's own), relative to the folder, separated
    // by '/', as the folder spells them: never left out, and missing from no tree.
    std::vector<std::string> needed;
    // Called now and then while the image is written, once when its last byte is (before both
    // trees are read back, which --verify makes long), and once at the end.
    std::function<void(std::uint64_t written, std::uint64_t total)> progress;
    // Called once the folder has been read, before any file's content is: what happens to the
    // folder from then on happens while the image is written.
    std::function<void()> folderRead;
    // Set from another thread, it stops the run soon, with the error "cancelled: nothing written"
    // and nothing left behind.
    const std::atomic<bool>* cancel = nullptr;
    // Lays the image out and makes its folders' records without reading any file and without
    // writing anything (output, force, verify, progress are not used): whether libisofs can make
    // the image, for the disc check to foresee.
    bool layoutOnly = false;
};

struct ImageResult {
    std::string error;        // one sentence, empty when the image was written
    bool cancelled = false;   // the run was stopped by its request's cancel
    std::string label;        // the volume label of ISO 9660 and Rock Ridge (Linux shows it)
    std::string jolietLabel;  // the Joliet volume label (Windows shows it)
    int isoLevel = 0;
    std::uint64_t bytes = 0;  // the image's size
    std::vector<ViewProblem> viewProblems;
    std::vector<std::string> leftOut;          // leftovers of image runs, as "path (size)"
    std::vector<std::string> libraryMessages;  // what libisofs warned of
    explicit operator bool() const { return error.empty(); }
};

// Writes the image to a temporary file beside the output, reads it back through both trees and
// renames it over the output when every tree holds what the catalogue needs, so that a full disc,
// an unwritable place, an interrupted run or a tree that lacks a needed file leaves no image.
// Symbolic links to files and folders go in as what they lead to; leftovers of image runs
// (check/ImageLeftover.h) are left out, unless the catalogue needs them.
ImageResult WriteDiscImage(const ImageRequest& request);

// A name as a volume label of ISO 9660: upper-case letters, digits and '_' (everything else
// becomes '_'), at most 32 of them; "DISC" when nothing is left.
std::string VolumeLabel(std::string_view name);

// The Joliet volume label of a name: the name as typed, cut to the 16 UTF-16 units Joliet holds
// (never in the middle of a character); "DISC" when empty.
std::string JolietLabel(std::string_view name);
