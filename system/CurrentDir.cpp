#include "system/CurrentDir.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// The folder that was current, held open so that it is found again whatever becomes of its name
// meanwhile; made current again at the end.
class ComeBack {
public:
    ComeBack() : Previous(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~ComeBack()
    {
        if (Previous >= 0) {
            if (fchdir(Previous) != 0) {
                // Nothing better to do: the folder we came from is gone.
            }
            close(Previous);
        }
    }
    ComeBack(const ComeBack&) = delete;
    ComeBack& operator=(const ComeBack&) = delete;

private:
    int Previous;
};

}  // namespace

std::string CurrentFolder()
{
    // No fixed limit: a disc may be mounted below a long path.
    std::vector<char> buffer(1024);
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

void MakeFolder(const std::string& name) { (void)mkdir(name.c_str(), 0777); }

std::error_code WhyNotEnterable(const std::string& dir)
{
    struct stat status {};
    if (stat(dir.c_str(), &status) != 0)
        return LastError();
    if (!S_ISDIR(status.st_mode))
        return std::make_error_code(std::errc::not_a_directory);
    if (access(dir.c_str(), X_OK) != 0)
        return LastError();
    return {};
}

std::error_code RunInFolder(const std::string& dir, const std::function<void()>& work)
{
    const ComeBack comeBack;
    if (chdir(dir.c_str()) != 0)
        return LastError();
    work();
    return {};
}
