#pragma once
// A fresh folder for one save, and what the crash-safety tests look at afterwards: the bytes of
// a file and the names beside it.

#include <string>
#include <string_view>
#include <vector>

class SaveFolder {
public:
    SaveFolder();   // a new empty folder under the system's temporary folder
    ~SaveFolder();  // removes it with everything inside (a mount on it is detached first)
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    const std::string& Path() const { return FolderPath; }
    std::string File(std::string_view name) const { return FolderPath + "/" + std::string(name); }

    // Sorted names of everything in the folder.
    std::vector<std::string> Names() const;

private:
    std::string FolderPath;
};

void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string ReadFileBytes(const std::string& path);

// Whether name is what a replacement of target calls its temporary file: hidden, beside it.
bool IsTemporaryOf(const std::string& name, const std::string& target);
