#include "tests/support/TestFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <sys/mount.h>

namespace fs = std::filesystem;

namespace {

// The running test's name, so that a folder left behind by a crash says whose it was.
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

}  // namespace

TestFolder::TestFolder()
{
    std::string pattern = (fs::temp_directory_path() / (TestNameForFolder() + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary folder " << pattern;
    FolderPath = pattern;
}

TestFolder::~TestFolder()
{
    umount2(FolderPath.c_str(), MNT_DETACH);  // only tests that mounted something there need it
    std::error_code ignored;
    fs::permissions(FolderPath, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& item : fs::recursive_directory_iterator(
             FolderPath, fs::directory_options::skip_permission_denied, ignored)) {
        if (item.is_directory(ignored) && !item.is_symlink(ignored))
            fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(FolderPath, ignored);
}

std::string TestFolder::File(std::string_view name) const
{
    return FolderPath + "/" + std::string(name);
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
