#include "platform/ShellOpen.h"

#include "platform/DiscPath.h"
#include "platform/DiscText.h"
#include "system/CurrentDir.h"
#include "system/TestHook.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Values of the same meaning as the Windows shell's: above 32 is success.
constexpr int Started = 42;
constexpr int FileNotFound = 2;
constexpr int NoAssociation = 31;

bool IsWebAddress(const QString& file)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(file).hasMatch();
}

bool HasFolder(const std::string& file) { return file.find_first_of("\\/") != std::string::npos; }

bool IsRegularFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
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
        std::string folder =
            folders.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        start = stop == std::string::npos ? folders.size() + 1 : stop + 1;
        if (folder.empty())
            folder = ".";
        const std::string candidate = folder + "/" + name;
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
int StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return FileNotFound;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return FileNotFound;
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
    return got == 0 ? Started : FileNotFound;
}

int OpenWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url) ? Started : NoAssociation;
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
    if (IsWebAddress(text))
        return {ShellOpenWay::OpenWithDesktop, text.toStdString()};

    if (!HasFolder(file)) {
        std::string program = FindOnPath(file);
        if (program.empty())
            return {};
        return {ShellOpenWay::StartProgram, std::move(program)};
    }

    std::string target = Absolute(ResolveDiscPath(file));
    if (!IsRegularFile(target))
        return {};
    if (IsExecutableFile(target))
        return {ShellOpenWay::StartProgram, std::move(target)};
    return {ShellOpenWay::OpenWithDesktop,
            FileAddress(target).toString(QUrl::FullyEncoded).toStdString()};
}

int ShellOpen(const std::string& file, const std::vector<std::string>& arguments)
{
    if (const ShellOpenResponder& responder =
            InstalledResponder<ShellOpenResponder, ShellOpenCall>())
        return responder({file, arguments, QDir::currentPath()});

    const ShellOpenRoute route = RouteShellOpen(file);
    switch (route.way) {
        case ShellOpenWay::StartProgram:
            return StartProgram(route.target, arguments);
        case ShellOpenWay::OpenWithDesktop:
            return OpenWithDesktop(QUrl::fromEncoded(QByteArray::fromStdString(route.target)));
        case ShellOpenWay::NotFound:
            break;
    }
    return FileNotFound;
}
