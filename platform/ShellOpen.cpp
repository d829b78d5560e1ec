#include "platform/ShellOpen.h"

#include "catalogue/LaunchText.h"
#include "platform/DiscPath.h"
#include "platform/DiscText.h"
#include "system/CurrentDir.h"
#include "system/TestHook.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool HasFolder(const std::string& file) { return file.find_first_of("\\/") != std::string::npos; }

bool IsRegularFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string SystemWords(int error) { return std::strerror(error); }

// Why path is no file to start or open.
std::string WhyNoFile(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return SystemWords(errno);
    if (S_ISDIR(status.st_mode))
        return SystemWords(EISDIR);
    return "Not a regular file";
}

bool IsExecutableFile(const std::string& path)
{
    return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
}

// The program of that name on PATH, or nothing.
std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t stop = folders.find(':', start);
        const std::string_view folder = std::string_view(folders).substr(
            start, stop == std::string::npos ? std::string::npos : stop - start);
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

std::string Absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return CurrentFolder() + "/" + path;
}

// Starts program with the arguments in the current folder and leaves it to run on its own: a
// child starts it and ends at once, so nothing is left for the launcher to wait for. Whether
// the program could be started comes back through a pipe that closes when it has.
ShellOpenResult StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return ShellOpenResult::NotStarted(SystemWords(errno));
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return ShellOpenResult::NotStarted(SystemWords(error));
    }
    if (child == 0) {
        // Only calls that are safe between fork and exec from here on.
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execve(program.c_str(), argv.data(), environ);
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == 0)
        return ShellOpenResult::Started();
    return ShellOpenResult::NotStarted(SystemWords(got == sizeof error ? error : EIO));
}

// Whether the desktop names a program for files of this type, as its opener (xdg-open) finds one.
bool DesktopHasProgramFor(const QString& mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(10'000)) {
        if (query.error() == QProcess::FailedToStart)
            return false;  // no opener's tools at all
        query.kill();
        query.waitForFinished();
        return true;  // undecided: left to the opener
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

// The desktop's opener starts whatever it is, and says nothing when no program takes the file:
// a file is handed over only when a program is named for its type (or a type it is a kind of).
std::string WhyDesktopCannotOpen(const std::string& path)
{
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QFile::decodeName(QByteArray::fromStdString(path)));
    QStringList types{type.name()};
    types += type.allAncestors();
    for (const QString& name : types) {
        if (DesktopHasProgramFor(name))
            return {};
    }
    const QString kind = type.comment().isEmpty() ? type.name() : type.comment();
    return "No program on this computer opens this file (" + kind.toStdString() + ")";
}

// The desktop's opener (xdg-open, which hands the file or address to the program the desktop
// chose for it) started like any program.
ShellOpenResult OpenWithDesktop(const std::string& fileOrAddress)
{
    const std::string opener = FindOnPath("xdg-open");
    if (opener.empty())
        return ShellOpenResult::NotStarted(
            "No program on this computer opens this file (xdg-open "
            "is not installed)");
    return StartProgram(opener, {fileOrAddress});
}

// A file's address with its name's bytes as they are, percent-encoded.
QUrl FileAddress(const std::string& path)
{
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"));
}

}  // namespace

void SetShellOpenResponder(ShellOpenResponder responder)
{
    InstallResponder<ShellOpenResponder, ShellOpenCall>(std::move(responder));
}

ShellOpenRoute RouteShellOpen(const std::string& file)
{
    const QString text = DiscText(file);
    if (IsWebAddress(file))
        return {ShellOpenWay::OpenWithDesktop, text.toStdString(), {}};

    if (!HasFolder(file)) {
        std::string program = FindOnPath(file);
        if (program.empty())
            return {ShellOpenWay::NotFound, {}, SystemWords(ENOENT)};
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

ShellOpenResult ShellOpen(const std::string& file, const std::vector<std::string>& arguments)
{
    if (const ShellOpenResponder& responder =
            InstalledResponder<ShellOpenResponder, ShellOpenCall>())
        return responder({file, arguments, QDir::currentPath()});

    const ShellOpenRoute route = RouteShellOpen(file);
    switch (route.way) {
        case ShellOpenWay::StartProgram:
            return StartProgram(route.target, arguments);
        case ShellOpenWay::OpenWithDesktop: {
            const QUrl address = QUrl::fromEncoded(QByteArray::fromStdString(route.target));
            if (!address.isLocalFile())
                return OpenWithDesktop(route.target);
            // The file by its own bytes, whatever they are.
            const std::string path =
                QByteArray::fromPercentEncoding(address.path(QUrl::FullyEncoded).toLatin1())
                    .toStdString();
            std::string why = WhyDesktopCannotOpen(path);
            if (!why.empty())
                return ShellOpenResult::NotStarted(std::move(why));
            return OpenWithDesktop(path);
        }
        case ShellOpenWay::NotFound:
            break;
    }
    return ShellOpenResult::NotStarted(route.reason);
}
