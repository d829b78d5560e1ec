/*
 * Decides how a request is opened by looking at the file system as it is now, and starts nothing
 * itself. Web addresses are sorted out first, then bare names are searched on PATH, and what
 * remains is resolved as a disc path and judged by its file type and execute permission. The
 * result carries a program path, an address for the desktop or the system's reason for refusing.
 */
#include "platform/ProgramRoute.h"

#include "catalogue/LaunchText.h"
#include "platform/DiscPath.h"
#include "platform/DiscText.h"
#include "system/CurrentDir.h"

#include <QByteArray>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool HasFolder(const std::string& file) { return file.find_first_of("\\/") != std::string::npos; }

// stat() follows symbolic links, so a link to a regular file counts as one.
bool IsRegularFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Why path is no file to start or open.
std::string WhyNoFile(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return std::strerror(EISDIR);
    return "Not a regular file";
}

// The file type is checked as well because X_OK also succeeds on a folder that may be searched.
bool IsExecutableFile(const std::string& path)
{
    return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
}

std::string Absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return CurrentFolder() + "/" + path;
}

// A file's address with its name's bytes as they are, percent-encoded.
QUrl FileAddress(const std::string& path)
{
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"));
}

}  // namespace

std::string FindProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t stop = folders.find(':', start);
        const std::string_view folder = std::string_view(folders).substr(
            start, stop == std::string::npos ? std::string::npos : stop - start);
        // Moving past the end stops the loop, while a trailing colon still gives one last empty
        // entry. For "/bin:" (size 5) the colon at 4 sets start to 5, the empty entry is tried as
        // "./name", then start becomes 6.
        start = stop == std::string::npos ? folders.size() + 1 : stop + 1;
        // An empty entry is the current folder.
        std::string candidate(folder.empty() ? std::string_view(".") : folder);
        candidate += '/';
        candidate += name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

ShellOpenRoute RouteShellOpen(const std::string& file)
{
    const QString text = DiscText(file);
    if (IsWebAddress(file))
        return {ShellOpenWay::OpenWithDesktop, text.toStdString(), {}};

    if (!HasFolder(file)) {
        std::string program = FindProgramOnPath(file);
        if (program.empty())
            return {ShellOpenWay::NotFound, {}, std::strerror(ENOENT)};
        return {ShellOpenWay::StartProgram, std::move(program), {}};
    }

    std::string target = Absolute(ResolveDiscPath(file));
    if (!IsRegularFile(target))
        return {ShellOpenWay::NotFound, {}, WhyNoFile(target)};
    if (IsExecutableFile(target))
        return {ShellOpenWay::StartProgram, std::move(target), {}};
    return {ShellOpenWay::OpenWithDesktop,
            FileAddress(target).toString(QUrl::FullyEncoded).toStdString(),
            {}};
}
