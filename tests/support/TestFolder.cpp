/*
 * Makes a uniquely named folder for one test and later undoes whatever could hinder its removal,
 * in order: mounts, then missing permissions, then the tree itself.
 */
#include "tests/support/TestFolder.h"

#include "tests/support/TestName.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <sys/mount.h>

namespace fs = std::filesystem;

TestFolder::TestFolder()
{
    std::string pattern = (fs::temp_directory_path() / (TestNameForFolder() + "-XXXXXX")).string();
    // mkdtemp writes the real ending over the X's in place, so pattern holds the folder's name
    // afterwards.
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
        // Permissions come back before the iterator steps into the folder. Links are left out
        // because the change would reach their target.
        if (item.is_directory(ignored) && !item.is_symlink(ignored))
            fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(FolderPath, ignored);
}

std::string TestFolder::File(std::string_view name) const
{
    return FolderPath + "/" + std::string(name);
}
