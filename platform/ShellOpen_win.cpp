// Windows: the shell opens programs, documents and web addresses itself (ShellExecuteExW with the
// verb "open"), so a player command that names a document or a web address works as the system
// opens it. The parameter text goes to the program as its command line: no shell parses it.

#include "platform/DiscText.h"
#include "platform/ShellOpen.h"

#include <QDir>

#include <windows.h>
// shellapi.h needs windows.h first
#include <shellapi.h>

namespace {

ShellOpenRecorder& Recorder()
{
    static ShellOpenRecorder recorder;
    return recorder;
}

// The shell's own value for "not started" when it gives none.
constexpr int NotStarted = 2;
constexpr int Started = 42;

}  // namespace

void SetShellOpenRecorder(ShellOpenRecorder recorder) { Recorder() = std::move(recorder); }

int ShellOpen(const std::string& file, const std::string& params)
{
    if (Recorder())
        return Recorder()({file, params, QDir::currentPath()});

    const std::wstring wideFile = DiscText(file).toStdWString();
    const std::wstring wideParams = DiscText(params).toStdWString();
    const std::wstring wideFolder = QDir::toNativeSeparators(QDir::currentPath()).toStdWString();

    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // The launcher shows its own message when nothing starts; it waits for nothing.
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.lpVerb = L"open";
    request.lpFile = wideFile.c_str();
    request.lpParameters = wideParams.empty() ? nullptr : wideParams.c_str();
    request.lpDirectory = wideFolder.c_str();
    request.nShow = SW_SHOWDEFAULT;
    if (!ShellExecuteExW(&request)) {
        const auto code = static_cast<int>(reinterpret_cast<INT_PTR>(request.hInstApp));
        return code > 0 && code <= ShellOpenStartedAbove ? code : NotStarted;
    }
    return Started;
}
