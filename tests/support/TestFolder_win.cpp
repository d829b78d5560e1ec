// Windows: the folder is made with a name no other test uses (Wine hands out the same process
// ids run after run), and read-only marks a test set are cleared before removing: Windows
// deletes no read-only file.

#include "tests/support/TestFolder.h"
#include "tests/support/TestName.h"

#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

void MakeWritable(const fs::path& path)
{
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
}

}  // namespace

TestFolder::TestFolder()
{
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() /
            (TestNameForFolder() + "-" + std::to_string((now + attempt) % 1000000) + "-" +
             std::to_string(counter++));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            FolderPath = candidate.string();
            return;
        }
    }
    ADD_FAILURE() << "cannot make a temporary folder";
}

TestFolder::~TestFolder()
{
    std::error_code ignored;
    MakeWritable(FolderPath);
    for (auto item = fs::recursive_directory_iterator(FolderPath, ignored);
         item != fs::recursive_directory_iterator(); item.increment(ignored))
        MakeWritable(item->path());
    fs::remove_all(FolderPath, ignored);
}

std::string TestFolder::File(std::string_view name) const
{
    return FolderPath + "\\" + std::string(name);
}
