#pragma once
// What every harness needs: a check that stops the run with a message, and a private folder in
// which the input is written as a file (the loaders read files, as the program does).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

// A broken invariant is a finding: libFuzzer saves the input and reports the abort like a crash.
#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// One folder per harness process, on a memory file system when there is one (each input is
// written once or twice, so the disc would be the slowest part of a run), removed at exit.
class FuzzFolder {
public:
    static FuzzFolder& Instance()
    {
        static FuzzFolder folder;
        return folder;
    }

    // Writes bytes as the file `name` in the folder (replacing it) and returns its path.
    std::string Write(const std::string& name, std::string_view bytes) const
    {
        const std::string path = (FolderPath / name).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        FUZZ_REQUIRE(fd >= 0);
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            FUZZ_REQUIRE(written > 0);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        ::close(fd);
        return path;
    }

    std::string File(const std::string& name) const { return (FolderPath / name).string(); }

    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

private:
    FuzzFolder()
    {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        FolderPath = base / ("launcher-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(FolderPath, error);
        std::filesystem::create_directories(FolderPath);
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FolderPath, ignored);
    }

    std::filesystem::path FolderPath;
};
