// Loads the catalogue of a disc folder, renames its first movie and saves it: the whole of what
// the author's Save does to the file, for bench/catalogue.sh to measure from outside.

#include "catalogue/CatalogueFile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DISC-FOLDER\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/pelmo.ini";
    Catalogue catalogue;
    LoadCatalogue(catalogue, path, nullptr);
    if (catalogue.Entries.empty())
        AppendEntry(catalogue.Entries);
    catalogue.Entries[0]->Title += " (saved)";
    const SaveResult saved = SaveCatalogue(catalogue, path);
    if (!saved) {
        std::fprintf(stderr, "%s\n", saved.reason.c_str());
        return 1;
    }
    return 0;
}
