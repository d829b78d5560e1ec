/*
 * Gives a test its own folder on disk for as long as the object lives, handles files as raw bytes,
 * and reports a folder or fixture it cannot make as a failure of the running test.
 */
#include "tests/unit/crashsafe/SaveFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <sys/mount.h>

namespace fs = std::filesystem;

SaveFolder::SaveFolder()
{
    std::string pattern = (fs::temp_directory_path() / "crashsafe-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary folder";
    FolderPath = pattern;
}

SaveFolder::~SaveFolder()
{
    // The mount goes first: a folder still mounted on cannot be removed, and the permission change
    // has to reach the folder underneath.
    umount2(FolderPath.c_str(), MNT_DETACH);  // only tests that mounted something there need it
    std::error_code ignored;
    fs::permissions(FolderPath, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(FolderPath, ignored);
}

std::vector<std::string> SaveFolder::Names() const
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(FolderPath))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFileBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may go out only on closing, so the stream is checked after it.
    out.close();
    if (!out)
        ADD_FAILURE() << "cannot write the fixture " << path;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsTemporaryOf(const std::string& name, const std::string& target)
{
    const std::string prefix = "." + target + ".";
    const std::string suffix = ".tmp";
    // At least one character must stand between the two: .pelmo.ini.tmp has 14 characters, needs
    // 16, and would otherwise match by sharing a dot.
    return name.size() > prefix.size() + suffix.size() &&
           name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}
