#pragma once
// While a FileSizeLimit lives, no file the catalogue writes may grow beyond `bytes`: writes past
// it fail with "File too large". This fails a save half-way even for the administrator, whom
// permission bits do not stop.

#include <cstdint>
#include <memory>

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct Previous;
    std::unique_ptr<Previous> PreviousState;
};
