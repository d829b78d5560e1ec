// The read-back part of launcher-check --image alone: both trees of an image read as Windows
// (Joliet) and Linux (Rock Ridge) read them, as the image writer does after writing. bench/image.sh
// holds its time against the whole image run. Prints the seconds it took.
#include "check/ImageReadBack.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_image_readback IMAGE\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t entries = 0;
    for (const ImageView view : {ImageView::Joliet, ImageView::RockRidge}) {
        const ImageListing listing = ReadImage(argv[1], view);
        if (!listing.error.empty()) {
            std::fprintf(stderr, "%s: %s\n", ViewName(view), listing.error.c_str());
            return 1;
        }
        entries += listing.entries.size();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.4f s for %zu entries\n", took.count(), entries);
    return 0;
}
