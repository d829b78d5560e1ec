// Windows: the shell opens programs, documents and web addresses itself (ShellExecuteExW with the
// verb "open"), so a player command that names a document or a web address works as the system
// opens it. A Windows program gets one command line and splits it itself, by the rules of
// CommandLineToArgvW: each argument is written so that it comes back exactly, blanks, quotes and
// backslashes included. No shell parses any of it.

#include "platform/ShellOpen.h"
#include "system/CommandLine.h"
#include "system/TestHook.h"
#include "system/WidePath.h"

#include <QDir>

#include <windows.h>
// shellapi.h needs windows.h first
#include <shellapi.h>

namespace {

// The shell's own value for "not started" when it gives none.
constexpr int NotStarted = 2;
constexpr int Started = 42;

}  // namespace

void SetShellOpenResponder(ShellOpenResponder responder)
{
    InstallResponder<ShellOpenResponder, ShellOpenCall>(std::move(responder));
}

int ShellOpen(const std::string& file, const std::vector<std::string>& arguments)
{
    if (const ShellOpenResponder& responder =
            InstalledResponder<ShellOpenResponder, ShellOpenCall>())
        return responder({file, arguments, QDir::currentPath()});

    const std::wstring wideFile = WidePath(file);
    const std::wstring parameters = WidePath(CommandLineOf(arguments));
    const std::wstring folder = QDir::toNativeSeparators(QDir::currentPath()).toStdWString();

    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // The launcher shows its own message when nothing starts; it waits for nothing.
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.lpVerb = L"open";
    request.lpFile = wideFile.c_str();
    request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    request.lpDirectory = folder.c_str();
    request.nShow = SW_SHOWDEFAULT;
    if (!ShellExecuteExW(&request)) {
        const auto code = static_cast<int>(reinterpret_cast<INT_PTR>(request.hInstApp));
        return code > 0 && code <= ShellOpenStartedAbove ? code : NotStarted;
    }
    return Started;
}
