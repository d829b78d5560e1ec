#pragma once
// libisofs 1.5.4, the image writer's library, lays out a folder's Rock Ridge names in two passes:
// one counts the blocks of the directory and of its continuation area (the part of long names
// that does not fit into their directory records), the other writes them. The counting pass
// pads twice where one name's continuation would cross into the next block (rockridge.c,
// susp_calc_nm_sl_al: ce_prepad, and again susp_calc_add_to_ce), so its count drifts from what
// is written. When the drift reaches a block, every block after the folder's lies one off and
// the library gives up ("Calculated and written ECMA-119 tree end differ"). This predicts that
// from the folder's names, with the library's own sizes, before any image is written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An entry of a folder as it goes into the image.
struct LayoutEntry {
    std::string name;  // as the folder spells it
    bool folder = false;
    std::uint64_t size = 0;  // of a file
};

struct LayoutMiscount {
    std::size_t longNames = 0;      // names whose Rock Ridge name does not fit its directory record
    std::size_t longestFit = 0;     // bytes a name of this folder may have and still fit
    std::size_t countedBlocks = 0;  // the continuation area as libisofs counts it
    std::size_t writtenBlocks = 0;  // and as it writes it
};

// Whether libisofs 1.5.4 miscounts the folder holding entries (the disc folder itself when root),
// as the image writer sets it up: ISO level 2 or 3, files with ";1", Rock Ridge 1.12 without
// ACLs or extended attributes. Folders the writer relocates (nine levels deep) are not foreseen:
// where the image writer is built, the disc check asks the library itself (check/ImageLayout.h),
// and names by this what it can.
std::optional<LayoutMiscount> PredictLayoutMiscount(const std::vector<LayoutEntry>& entries,
                                                    bool root);
