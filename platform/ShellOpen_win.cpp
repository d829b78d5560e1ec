// Windows: the shell opens programs, documents and web addresses itself (ShellExecuteExW with the
// verb "open"), so a player command that names a document or a web address works as the system
// opens it. A Windows program gets one command line and splits it itself, by the rules of
// CommandLineToArgvW: each argument is written so that it comes back exactly, blanks, quotes and
// backslashes included. No shell parses any of it.

#include "catalogue/LaunchText.h"
#include "platform/DiscPath.h"
#include "platform/ShellOpen.h"
#include "system/CommandLine.h"
#include "system/TestHook.h"
#include "system/WidePath.h"

#include <QDir>
#include <QString>
#include <QTimer>
#include <QWinEventNotifier>

#include <windows.h>
// shellapi.h needs windows.h first
#include <shellapi.h>
#include <shlwapi.h>

namespace {

// The system's own sentence for an error code, without its line end.
std::string SystemWords(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString words = length ? QString::fromWCharArray(text, length).trimmed()
                           : QStringLiteral("Error %1").arg(error);
    LocalFree(text);
    return words.toStdString();
}

// Watches a started process for a moment from the event loop. A Windows program of the desktop
// has no error output to read: how it ended is what is told.
void WatchProcess(HANDLE process, FailedAtOnce failedAtOnce)
{
    auto* notifier = new QWinEventNotifier(process);
    QObject::connect(notifier, &QWinEventNotifier::activated, notifier,
                     [notifier, process, failedAtOnce] {
                         notifier->setEnabled(false);
                         DWORD code = 0;
                         const bool failed = GetExitCodeProcess(process, &code) && code != 0;
                         CloseHandle(process);
                         notifier->deleteLater();
                         if (failed)
                             failedAtOnce("ended at once with exit code " + std::to_string(code));
                     });
    QTimer::singleShot(FailedAtOnceMilliseconds, notifier, [notifier, process] {
        if (!notifier->isEnabled())
            return;
        notifier->setEnabled(false);
        CloseHandle(process);
        notifier->deleteLater();
    });
}

ShellOpenResult Open(const std::string& file, const std::vector<std::string>& arguments,
                     const FailedAtOnce& failedAtOnce)
{
    const std::wstring wideFile = WidePath(file);
    const std::wstring parameters = WidePath(CommandLineOf(arguments));
    const std::wstring folder = QDir::toNativeSeparators(QDir::currentPath()).toStdWString();

    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // The launcher shows its own message when nothing starts; it waits for nothing.
    request.fMask =
        SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | (failedAtOnce ? SEE_MASK_NOCLOSEPROCESS : 0);
    request.lpVerb = L"open";
    request.lpFile = wideFile.c_str();
    request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    request.lpDirectory = folder.c_str();
    request.nShow = SW_SHOWDEFAULT;
    if (!ShellExecuteExW(&request))
        return ShellOpenResult::NotStarted(SystemWords(GetLastError()));
    // A program that was already running takes the file over: then there is no process to watch.
    if (request.hProcess)
        WatchProcess(request.hProcess, failedAtOnce);
    return ShellOpenResult::Started();
}

// A file's extension with its dot (".avi"), as the system's associations name it; empty when it has
// none.
std::string ExtensionOf(const std::string& path)
{
    const std::string_view extension = FileExtension(path);
    return extension.empty() ? std::string() : "." + std::string(extension);
}

// Whether the system names a program that opens files of this kind.
bool HasProgramFor(const std::string& path)
{
    const std::string extension = ExtensionOf(path);
    if (extension.empty())
        return false;
    DWORD length = 0;
    const HRESULT found = AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE,
                                            WidePath(extension).c_str(), L"open", nullptr, &length);
    return found == S_OK || found == S_FALSE;
}

// Whether the shell's "open" would run the file rather than hand it to a player: by its name (the
// system's own list of unsafe types, and ours where the system has none, as under Wine), or by
// what it is, since Wine starts any Windows program whatever its name.
bool RunsAsProgram(const std::string& path)
{
    if (IsRunByWindowsShell(path) || RouteShellOpen(path).way == ShellOpenWay::StartProgram)
        return true;
    const std::string extension = ExtensionOf(path);
    if (!extension.empty() && AssocIsDangerous(WidePath(extension).c_str()))
        return true;
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;  // the shell tells why it cannot open it
    char start[2] = {};
    DWORD got = 0;
    const bool read = ReadFile(file, start, sizeof start, &got, nullptr);
    CloseHandle(file);
    return read && got == sizeof start && start[0] == 'M' && start[1] == 'Z';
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
    return Open(file, arguments, failedAtOnce);
}

ShellOpenResult OpenDocument(const std::string& discPath, FailedAtOnce failedAtOnce)
{
    if (const ShellOpenResponder& responder =
            InstalledResponder<ShellOpenResponder, ShellOpenCall>())
        return responder({discPath, {}, QDir::currentPath(), true, std::move(failedAtOnce)});
    const std::string path = ResolveDiscPath(discPath);
    if (RunsAsProgram(path))
        return ShellOpenResult::NotStarted("A program, not a movie: it is not started");
    ShellOpenResult result = Open(path, {}, failedAtOnce);
    if (!result && !HasProgramFor(path)) {
        // The shell's own words for it differ by system (Wine: "Bad EXE format for %1.").
        const std::string extension = ExtensionOf(path);
        return ShellOpenResult::NotStarted(
            "No program on this computer opens this file (" +
            (extension.empty() ? std::string("a file without extension") : extension) + ")");
    }
    return result;
}
