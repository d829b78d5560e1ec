// Windows: the shell decides by a file's extension what a file is. A name without folder is found
// as the shell finds a program (the program's folder, the current folder, the system's folders,
// PATH), with the extensions of PATHEXT when it has none of its own.

#include "catalogue/LaunchText.h"
#include "platform/DiscPath.h"
#include "platform/ProgramRoute.h"
#include "system/WidePath.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <windows.h>

namespace {

bool HasFolder(const std::string& file) { return file.find_first_of("\\/") != std::string::npos; }

// Dots and separators are searched together, so a dot in a folder name does not count: in
// "v1.2\tool" the last match is the backslash. A trailing dot, as in "tool.", does count as an
// extension.
bool HasExtension(const std::string& name)
{
    const std::size_t dot = name.find_last_of(".\\/");
    return dot != std::string::npos && name[dot] == '.';
}

// The extensions the system runs: PATHEXT, or its usual value.
QStringList ProgramExtensions()
{
    const char* pathExt = std::getenv("PATHEXT");
    const QString list = pathExt && *pathExt ? QString::fromLocal8Bit(pathExt)
                                             : QStringLiteral(".COM;.EXE;.BAT;.CMD");
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool IsProgramName(const std::string& name)
{
    // Either test is enough, so PATHEXT can add to what IsWindowsProgramName accepts but cannot
    // take anything away.
    if (IsWindowsProgramName(name))
        return true;
    const QString text = QString::fromStdString(name);
    for (const QString& extension : ProgramExtensions()) {
        if (text.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The null path makes SearchPathW use the system's own search order. It returns 0 when nothing is
// found, and the size it needs when the buffer is too small; both give an empty result.
std::string Found(const std::wstring& name)
{
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = SearchPathW(nullptr, name.c_str(), nullptr,
                                     static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    if (length == 0 || length >= std::size(buffer))
        return {};
    return Utf8Path(std::wstring_view(buffer, length));
}

}  // namespace

std::string FindProgramOnPath(const std::string& name)
{
    const std::wstring wide = WidePath(name);
    if (HasExtension(name))
        return Found(wide);
    // Each extension is searched through all the folders before the next is tried, so the order in
    // PATHEXT outranks the order of folders: with the usual value, a tool.com in the last PATH
    // folder wins over a tool.exe in the current one.
    for (const QString& extension : ProgramExtensions()) {
        std::string found = Found(wide + extension.toStdWString());
        if (!found.empty())
            return found;
    }
    return {};
}

ShellOpenRoute RouteShellOpen(const std::string& file)
{
    if (IsWebAddress(file))
        return {ShellOpenWay::OpenWithDesktop, file, {}};

    if (!HasFolder(file)) {
        std::string program = FindProgramOnPath(file);
        if (program.empty())
            return {ShellOpenWay::NotFound, {}, std::strerror(ENOENT)};
        // The search matches any file, not just programs: a name such as "readme.txt" can be found
        // here and then goes to the desktop.
        if (!IsProgramName(program))
            return {ShellOpenWay::OpenWithDesktop, std::move(program), {}};
        return {ShellOpenWay::StartProgram, std::move(program), {}};
    }

    std::string target = ResolveDiscPath(file);
    // One query tells both whether the target exists and whether it is a folder, which must be
    // ruled out before the name is judged: a folder may be called "tools.exe".
    const DWORD attributes = GetFileAttributesW(WidePath(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {ShellOpenWay::NotFound, {}, std::strerror(ErrnoOf(GetLastError()))};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {ShellOpenWay::NotFound, {}, std::strerror(EISDIR)};
    if (IsProgramName(target))
        return {ShellOpenWay::StartProgram, std::move(target), {}};
    return {ShellOpenWay::OpenWithDesktop, std::move(target), {}};
}
