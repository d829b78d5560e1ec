// What TestFolder offers on every system: the running test's name, the folder's names, and
// reading and writing fixtures.

#include "tests/support/TestFolder.h"
#include "tests/support/TestName.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

std::string TestNameForFolder()
{
    std::string name = "launcher-test";
    // Outside a running test there is no test info, and the name stays "launcher-test".
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("-") + test->test_suite_name() + "-" + test->name();
    // Names of parameterised tests contain slashes, which would otherwise split the name into
    // several folders.
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    // The cut leaves room for the unique ending that TestFolder adds.
    return name.substr(0, 120);
}

std::vector<std::string> TestFolder::Names() const { return FolderNames(FolderPath); }

void WriteBytes(const std::string& path, std::string_view bytes)
{
    // The error may be dropped here: without the folder the file cannot be opened, and the check
    // at the end reports that.
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a write that fails only then still shows in the check below.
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
    // The system lists a folder in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}
