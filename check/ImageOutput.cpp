#include "check/ImageOutput.h"

#include "check/ImageLeftover.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>

#include <unistd.h>

namespace {

// The new file being written, for the handler below; empty when there is none.
char InterruptedPath[PATH_MAX + 32];
constexpr int CleanedUpSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};
constexpr int GuardedSignals = std::size(CleanedUpSignals);
struct sigaction PreviousActions[GuardedSignals];

// An interrupted run (Ctrl-C, a closed terminal) takes its new file with it.
void RemoveTemporaryAndDie(int signal)
{
    if (InterruptedPath[0] != '\0')
        unlink(InterruptedPath);
    for (int i = 0; i < GuardedSignals; ++i) {
        if (CleanedUpSignals[i] == signal)
            sigaction(signal, &PreviousActions[i], nullptr);
    }
    raise(signal);
}

bool GuardAgainstInterruption(const std::string& path)
{
    if (path.size() >= sizeof InterruptedPath)
        return false;
    std::memcpy(InterruptedPath, path.c_str(), path.size() + 1);
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < GuardedSignals; ++i) {
        sigaction(CleanedUpSignals[i], &action, &PreviousActions[i]);
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (PreviousActions[i].sa_handler == SIG_IGN)
            sigaction(CleanedUpSignals[i], &PreviousActions[i], nullptr);
    }
    return true;
}

void EndGuard()
{
    for (int i = 0; i < GuardedSignals; ++i)
        sigaction(CleanedUpSignals[i], &PreviousActions[i], nullptr);
    InterruptedPath[0] = '\0';
}

bool AllZero(const unsigned char* bytes, std::size_t count)
{
    return count == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

ImageOutput::~ImageOutput()
{
    // The file goes before the guard does: an interruption in between leaves nothing either.
    Replacement.reset();
    if (Guarded)
        EndGuard();
}

std::error_code ImageOutput::Open(const std::string& output)
{
    Replacement.emplace();
    // A short name of its own, which the check and the writer know as a leftover of a run.
    if (auto error = Replacement->Begin(output, TemporaryImagePrefix))
        return error;
    Guarded = GuardAgainstInterruption(Replacement->NewPath());
    return {};
}

const std::string& ImageOutput::Path() const { return Replacement->NewPath(); }

std::error_code ImageOutput::Write(const unsigned char* bytes, std::size_t count, std::uint64_t at)
{
    if (AllZero(bytes, count))
        return {};
    const int fd = Replacement->Descriptor();
    while (count > 0) {
        const ssize_t written = pwrite(fd, bytes, count, static_cast<off_t>(at));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        bytes += written;
        at += static_cast<std::uint64_t>(written);
        count -= static_cast<std::size_t>(written);
    }
    return {};
}

std::error_code ImageOutput::Resize(std::uint64_t size)
{
    return ftruncate(Replacement->Descriptor(), static_cast<off_t>(size)) != 0 ? LastError()
                                                                               : std::error_code();
}

std::error_code ImageOutput::Keep() { return Replacement->Commit(); }
