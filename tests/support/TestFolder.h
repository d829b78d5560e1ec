#pragma once
// A fresh temporary folder for one test, removed with everything in it afterwards, and the few
// file helpers the tests share. Plain C++: the catalogue's tests use it too.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class TestFolder {
public:
    // A new empty folder under the system's temporary folder, named after the running test.
    TestFolder();
    // Removes it with everything inside: permissions a test took away are given back and a
    // file system a test mounted there is detached first.
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Path() const { return FolderPath; }
    std::string File(std::string_view name) const;

    // Sorted names of everything directly in the folder.
    std::vector<std::string> Names() const;

private:
    std::string FolderPath;
};

// Writes bytes to path, making the folders on the way; a failure fails the running test.
void WriteBytes(const std::string& path, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
// Sorted names of everything directly in folder.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);
