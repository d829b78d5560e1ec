// Writes a disc folder's web page from its catalogue, as Save does: the browser test's way of
// making the page of any catalogue without the window.
#include "catalogue/CatalogueFile.h"
#include "platform/DiscPageFiles.h"
#include "system/CurrentDir.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write-page DISC-FOLDER\n");
        return 2;
    }
    DiscPageWrite page;
    const std::error_code entered = RunInFolder(argv[1], [&page] {
        Catalogue catalogue;
        LoadCatalogue(catalogue, CatalogueFileName, [](const std::string&, const std::string&) {});
        page = WriteDiscPage(std::string(), catalogue);
    });
    if (entered || page.error) {
        std::fprintf(stderr, "write-page: %s: %s\n", entered ? argv[1] : page.failedFile.c_str(),
                     (entered ? entered : page.error).message().c_str());
        return 1;
    }
    return 0;
}
