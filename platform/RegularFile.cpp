#include "platform/RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO; folders, FIFOs and
// devices are then refused by the check, and a symlink loop fails in open() itself. For a regular
// file O_NONBLOCK changes nothing.
FILE* OpenRegularFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
}

std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString PathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
