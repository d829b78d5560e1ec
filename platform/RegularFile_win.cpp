// Windows: the wide-character API, so covers in folders with non-ASCII names load; binary mode,
// so no byte of the picture is taken for a line end or the end of the file.

#include "platform/RegularFile.h"
#include "system/WidePath.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

FILE* OpenRegularFile(const std::string& path)
{
    const std::wstring name = WidePath(path);
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so it fails here.
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    FILE* file = _fdopen(fd, "rb");
    if (file == nullptr)
        _close(fd);
    return file;
}

// The program's paths are UTF-8 on Windows (system/WidePath.h), not the ANSI code page.
std::string NativePath(const QString& path) { return path.toUtf8().toStdString(); }

QString PathText(const std::string& path) { return QString::fromStdString(path); }
