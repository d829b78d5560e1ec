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
#include <QString>

#include <windows.h>
// shellapi.h needs windows.h first
#include <shellapi.h>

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

}  // namespace

void SetShellOpenResponder(ShellOpenResponder responder)
{
    InstallResponder<ShellOpenResponder, ShellOpenCall>(std::move(responder));
}

ShellOpenResult ShellOpen(const std::string& file, const std::vector<std::string>& arguments)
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
    if (!ShellExecuteExW(&request))
        return ShellOpenResult::NotStarted(SystemWords(GetLastError()));
    return ShellOpenResult::Started();
}
