#include "platform/ShellOpen.h"

#include "catalogue/LaunchText.h"
#include "platform/DiscPath.h"
#include "system/CurrentDir.h"
#include "system/TestHook.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QSocketNotifier>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string SystemWords(int error) { return std::strerror(error); }

// How much of a quick failure's error output is read: its first lines are what tells.
constexpr std::size_t ComplaintBytes = 4096;

void CloseBoth(int ends[2])
{
    close(ends[0]);
    close(ends[1]);
}

// The watcher's alarm only has to interrupt its wait.
extern "C" void OnWatchAlarm(int) {}

// In the watcher, the program's parent: waits a moment for the program to end. When it ended with
// a failure, its wait status and the first bytes of its error output go to the launcher through
// status; then the watcher reads the error output to its end, so that the program never writes
// into a pipe nobody reads. Only calls that are safe between fork and exec.
[[noreturn]] void WatchProgram(pid_t program, int complaint, int status)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);  // the launcher may be gone when the report is written
    struct sigaction alarmed {};
    alarmed.sa_handler = OnWatchAlarm;  // no SA_RESTART: the alarm ends the wait
    sigaction(SIGALRM, &alarmed, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);

    alarm((FailedAtOnceMilliseconds + 999) / 1000);
    int waitStatus = 0;
    pid_t ended = waitpid(program, &waitStatus, 0);
    alarm(0);
    const bool failed = ended == program && (WIFSIGNALED(waitStatus) ||
                                             (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus)));
    if (failed) {
        // What the program wrote is in the pipe; what it left running may hold the pipe open.
        fcntl(complaint, F_SETFL, fcntl(complaint, F_GETFL) | O_NONBLOCK);
        char said[ComplaintBytes];
        std::size_t got = 0;
        while (got < sizeof said) {
            const ssize_t part = read(complaint, said + got, sizeof said - got);
            if (part <= 0 && !(part < 0 && errno == EINTR))
                break;
            if (part > 0)
                got += static_cast<std::size_t>(part);
        }
        (void)!write(status, &waitStatus, sizeof waitStatus);
        if (got > 0)
            (void)!write(status, said, got);
        fcntl(complaint, F_SETFL, fcntl(complaint, F_GETFL) & ~O_NONBLOCK);
    }
    close(status);
    char drained[4096];
    for (;;) {
        const ssize_t part = read(complaint, drained, sizeof drained);
        if (part == 0 || (part < 0 && errno != EINTR))
            break;
    }
    if (ended != program)
        waitpid(program, &waitStatus, 0);
    _exit(0);
}

// The first lines of what a program said, or how it ended when it said nothing.
std::string Complaint(const QByteArray& report)
{
    int waitStatus = 0;
    std::memcpy(&waitStatus, report.constData(), sizeof waitStatus);
    const QString said = QString::fromLocal8Bit(report.mid(sizeof waitStatus)).trimmed();
    QStringList lines;
    for (const QString& line : said.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
        if (lines.size() == 5)
            break;
    }
    if (!lines.isEmpty())
        return lines.join(QLatin1Char('\n')).toStdString();
    if (WIFSIGNALED(waitStatus))
        return "ended at once by signal " + std::to_string(WTERMSIG(waitStatus)) + " (" +
               strsignal(WTERMSIG(waitStatus)) + ")";
    return "ended at once with exit status " + std::to_string(WEXITSTATUS(waitStatus));
}

// Reads the watcher's report from the event loop and tells the caller of a quick failure once
// the report is complete.
void ListenForFailure(int status, FailedAtOnce failedAtOnce)
{
    fcntl(status, F_SETFL, fcntl(status, F_GETFL) | O_NONBLOCK);
    auto* notifier =
        new QSocketNotifier(status, QSocketNotifier::Read, QCoreApplication::instance());
    auto report = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, status, report, failedAtOnce] {
                         char part[4096];
                         ssize_t got = 0;
                         while ((got = read(status, part, sizeof part)) > 0)
                             report->append(part, got);
                         if (got < 0 && (errno == EAGAIN || errno == EINTR))
                             return;
                         notifier->setEnabled(false);
                         close(status);
                         notifier->deleteLater();
                         if (report->size() >= static_cast<qsizetype>(sizeof(int)))
                             failedAtOnce(Complaint(*report));
                     });
}

// Starts program with the arguments in the current folder and leaves it to run on its own: a
// child starts it and ends at once, so nothing is left for the launcher to wait for. Whether
// the program could be started comes back through a pipe that closes when it has. With
// failedAtOnce, the program's parent stays a moment to see whether it fails at once.
ShellOpenResult StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const FailedAtOnce& failedAtOnce = {})
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return ShellOpenResult::NotStarted(SystemWords(errno));
    int complaint[2] = {-1, -1};
    int status[2] = {-1, -1};
    const bool watched = failedAtOnce && QCoreApplication::instance();
    if (watched && (pipe2(complaint, O_CLOEXEC) != 0 || pipe2(status, O_CLOEXEC) != 0)) {
        const int error = errno;
        CloseBoth(report);
        if (complaint[0] >= 0)
            CloseBoth(complaint);
        return ShellOpenResult::NotStarted(SystemWords(error));
    }
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        CloseBoth(report);
        if (watched) {
            CloseBoth(complaint);
            CloseBoth(status);
        }
        return ShellOpenResult::NotStarted(SystemWords(error));
    }
    if (child == 0) {
        // Only calls that are safe between fork and exec from here on.
        close(report[0]);
        setsid();
        const pid_t watcher = watched ? fork() : 0;
        if (watcher == 0) {
            if (watched) {
                // The watcher waits for its own child; a handler inherited from the launcher's
                // process library must not take that child's end away from it.
                struct sigaction plain {};
                plain.sa_handler = SIG_DFL;
                sigaction(SIGCHLD, &plain, nullptr);
            }
            const pid_t grandchild = fork();
            if (grandchild == 0) {
                if (watched)
                    dup2(complaint[1], STDERR_FILENO);  // the copy stays open across exec
                execve(program.c_str(), argv.data(), environ);
                const int error = errno;
                (void)!write(report[1], &error, sizeof error);
                _exit(127);
            }
            if (grandchild < 0) {
                const int error = errno;
                (void)!write(report[1], &error, sizeof error);
            }
            close(report[1]);
            if (watched && grandchild > 0) {
                close(complaint[1]);
                close(status[0]);
                WatchProgram(grandchild, complaint[0], status[1]);
            }
            _exit(0);
        }
        if (watcher < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    if (watched) {
        CloseBoth(complaint);
        close(status[1]);
    }
    int waitStatus = 0;
    while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got != 0) {
        if (watched)
            close(status[0]);
        return ShellOpenResult::NotStarted(SystemWords(got == sizeof error ? error : EIO));
    }
    if (watched)
        ListenForFailure(status[0], failedAtOnce);
    return ShellOpenResult::Started();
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
// chose for it) started like any program: its own complaint, when it finds no way, is heard.
ShellOpenResult OpenWithDesktop(const std::string& fileOrAddress,
                                const FailedAtOnce& failedAtOnce = {})
{
    const std::string opener = FindProgramOnPath("xdg-open");
    if (opener.empty())
        return ShellOpenResult::NotStarted(
            "No program on this computer opens this file (xdg-open "
            "is not installed)");
    return StartProgram(opener, {fileOrAddress}, failedAtOnce);
}

// A file of this system, by its own bytes, for the desktop's opener.
ShellOpenResult OpenFileWithDesktop(const std::string& path, const FailedAtOnce& failedAtOnce)
{
    std::string why = WhyDesktopCannotOpen(path);
    if (!why.empty())
        return ShellOpenResult::NotStarted(std::move(why));
    return OpenWithDesktop(path, failedAtOnce);
}

std::string Absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return CurrentFolder() + "/" + path;
}

}  // namespace

void SetShellOpenResponder(ShellOpenResponder responder)
{
    InstallResponder<ShellOpenResponder, ShellOpenCall>(std::move(responder));
}

ShellOpenResult ShellOpen(const std::string& file, const std::vector<std::string>& arguments,
                          FailedAtOnce failedAtOnce)
{
    if (const ShellOpenResponder& responder =
            InstalledResponder<ShellOpenResponder, ShellOpenCall>())
        return responder({file, arguments, QDir::currentPath(), false, std::move(failedAtOnce)});

    const ShellOpenRoute route = RouteShellOpen(file);
    switch (route.way) {
        case ShellOpenWay::StartProgram:
            return StartProgram(route.target, arguments, failedAtOnce);
        case ShellOpenWay::OpenWithDesktop: {
            const QUrl address = QUrl::fromEncoded(QByteArray::fromStdString(route.target));
            if (!address.isLocalFile())
                return OpenWithDesktop(route.target, failedAtOnce);
            // The file by its own bytes, whatever they are.
            const std::string path =
                QByteArray::fromPercentEncoding(address.path(QUrl::FullyEncoded).toLatin1())
                    .toStdString();
            return OpenFileWithDesktop(path, failedAtOnce);
        }
        case ShellOpenWay::NotFound:
            break;
    }
    return ShellOpenResult::NotStarted(route.reason);
}

ShellOpenResult OpenDocument(const std::string& discPath, FailedAtOnce failedAtOnce)
{
    if (const ShellOpenResponder& responder =
            InstalledResponder<ShellOpenResponder, ShellOpenCall>())
        return responder({discPath, {}, QDir::currentPath(), true, std::move(failedAtOnce)});

    const std::string path = Absolute(ResolveDiscPath(discPath));
    // What Windows runs has a program here too, when Wine is installed: never a movie.
    if (IsRunByWindowsShell(path))
        return ShellOpenResult::NotStarted("A program, not a movie: it is not started");
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return ShellOpenResult::NotStarted(SystemWords(errno));
    if (!S_ISREG(status.st_mode))
        return ShellOpenResult::NotStarted(
            S_ISDIR(status.st_mode) ? SystemWords(EISDIR) : std::string("Not a regular file"));
    return OpenFileWithDesktop(path, failedAtOnce);
}
