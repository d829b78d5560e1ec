// Windows: the folder is made with a name no other test uses (Wine hands out the same process
// ids run after run), and read-only marks a test set are cleared before removing: Windows
// deletes no read-only file.

#include "tests/support/TestFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

std::string TestNameForFolder()
{
    std::string name = "launcher-test";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("-") + test->test_suite_name() + "-" + test->name();
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    return name.substr(0, 120);
}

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

std::vector<std::string> TestFolder::Names() const { return FolderNames(FolderPath); }

void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        ADD_FAILURE() << "cannot write the fixture " << path;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
