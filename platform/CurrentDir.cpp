/*
 * Wraps the POSIX calls for the process's current folder, which relative paths depend on.
 */
#include "platform/CurrentDir.h"

#include "platform/DiscPath.h"

#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

std::string CurrentFolder()
{
    // No fixed limit: a disc may be mounted below a long path.
    std::vector<char> buffer(1024);
    // ERANGE means the buffer is too small: it doubles from 1024 to 2048 and so on; any other
    // error gives an empty text.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

void MakeCurrent(const std::string& dir)
{
    if (!dir.empty())
        (void)chdir(dir.c_str());
}

void MakeFolder(const std::string& name)
{
    const std::string existing = FindEntryIgnoringCase(std::string(), name);
    struct stat status {};
    // Only a folder counts as existing; for a plain file of that name mkdir is still tried.
    if (!existing.empty() && stat(existing.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return;
    (void)mkdir(name.c_str(), 0777);
}
