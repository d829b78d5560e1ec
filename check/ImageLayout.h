#pragma once
// Whether the image writer's library can lay out the image of a disc folder: asked of the library
// itself where the image writer is built, by laying the image out as the writer would and making
// its folders' records, without reading a file or writing anything.

#include <string>
#include <vector>

struct LayoutTrial {
    // false where there is no image writer to ask (Windows), or where it did not get as far
    bool tried = false;
    bool miscount = false;  // the library miscounts the layout and would write no image
};

// folder: the disc folder; needed: the files the catalogue needs, as for the image writer.
LayoutTrial TryImageLayout(const std::string& folder, const std::vector<std::string>& needed);
