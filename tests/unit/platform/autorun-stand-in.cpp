// Stands in for the disc's Linux program when autorun.sh is tried: a real x86-64 program, which
// appends the folder it runs in and its arguments, one a line, to the file AUTORUN_RECORD names.

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

int main(int argc, char** argv)
{
    const char* record = std::getenv("AUTORUN_RECORD");
    char folder[4096];
    if (record == nullptr || getcwd(folder, sizeof folder) == nullptr)
        return 3;
    std::FILE* out = std::fopen(record, "a");
    if (out == nullptr)
        return 3;
    std::fprintf(out, "disc program in %s|", folder);
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, " %s", argv[i]);
    std::fprintf(out, "\n");
    return std::fclose(out) == 0 ? 0 : 3;
}
