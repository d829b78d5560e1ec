#include "check/ImageFileSource.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string SystemError(int error) { return std::strerror(error); }

// libisofs reads a file through its stream 2048 bytes at a time. Its own file streams make a read
// call of the system for each of those; this one reads a megabyte at a time and hands out pieces.
//
// libisofs's struct iso_stream names a member "class", which C++ cannot; its header asks C++
// callers to copy the layout under other names, as here.
struct StreamLayout {
    IsoStreamIface* iface;
    int refcount;
    void* data;
};

constexpr std::size_t StreamBufferBytes = 1 << 20;
// Tells our streams apart from any other file system libisofs knows.
constexpr unsigned int StreamFileSystemId = 0x4c43;

struct FileStreamData {
    std::string path;
    off_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    timespec mtime{};
    ReadFailure* failure = nullptr;
    int fd = -1;
    std::vector<unsigned char> buffer;
    std::size_t begin = 0, end = 0;
    off_t position = 0;        // of the next byte to read from the file
    off_t dataFrom = 0;        // where the file's next data begins; before it lies a hole
    bool standIn = false;      // zeros of the file's size, the file never opened
    bool standInOpen = false;  // such a stream between its open and its close
};

// Fills the buffer with the next bytes of the file. Holes of a sparse file are not read: the
// system would make zeroed pages for them, gigabytes of them for a big sparse file. Returns the
// bytes filled, 0 at the end, or -1 with errno set.
ssize_t Refill(FileStreamData& data)
{
    if (data.position >= data.dataFrom) {
        data.dataFrom = lseek(data.fd, data.position, SEEK_DATA);
        if (data.dataFrom < 0)
            data.dataFrom = errno == ENXIO ? std::max(data.position, data.size) : data.position;
    }
    if (data.position < data.dataFrom) {
        const auto zeros = static_cast<std::size_t>(
            std::min<off_t>(data.dataFrom - data.position, static_cast<off_t>(data.buffer.size())));
        std::memset(data.buffer.data(), 0, zeros);
        data.position += static_cast<off_t>(zeros);
        return static_cast<ssize_t>(zeros);
    }
    const ssize_t got = pread(data.fd, data.buffer.data(), data.buffer.size(), data.position);
    if (got > 0)
        data.position += got;
    return got;
}

FileStreamData& DataOf(IsoStream* stream)
{
    return *static_cast<FileStreamData*>(reinterpret_cast<StreamLayout*>(stream)->data);
}

void NoteFailure(FileStreamData& data, const std::string& why)
{
    if (data.failure->text.empty())
        data.failure->text = data.path + " " + why;
}

void NoteFailure(FileStreamData& data, int error)
{
    NoteFailure(data, std::string("cannot be read: ") + SystemError(error));
}

// A file that changed while it was being read goes on the disc as neither the old nor the new one.
void NoteChanges(FileStreamData& data, const struct stat& now)
{
    if (!S_ISREG(now.st_mode))
        NoteFailure(data, "is no longer a file");
    else if (now.st_dev != data.device || now.st_ino != data.inode)
        NoteFailure(data, "was replaced while the image was written");
    else if (now.st_size != data.size || now.st_mtim.tv_sec != data.mtime.tv_sec ||
             now.st_mtim.tv_nsec != data.mtime.tv_nsec)
        NoteFailure(data, "changed while the image was written");
}

int StreamOpen(IsoStream* stream)
{
    FileStreamData& data = DataOf(stream);
    if (data.fd >= 0 || data.standInOpen)
        return ISO_FILE_ALREADY_OPENED;
    if (data.standIn) {
        data.standInOpen = true;
        data.position = 0;
        return ISO_SUCCESS;
    }
    // Not blocking: a file replaced by a pipe since the folder was read must not hang the writer.
    // Links were followed when the tree was made; the path leads to the same file now.
    data.fd = open(data.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (data.fd < 0) {
        NoteFailure(data, errno);
        return ISO_FILE_ERROR;
    }
    struct stat now {};
    if (fstat(data.fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != data.device ||
        now.st_ino != data.inode) {
        NoteChanges(data, now);
        close(data.fd);
        data.fd = -1;
        return ISO_FILE_ERROR;
    }
    posix_fadvise(data.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    data.buffer.resize(StreamBufferBytes);
    data.begin = data.end = 0;
    data.position = data.dataFrom = 0;
    return ISO_SUCCESS;
}

int StreamClose(IsoStream* stream)
{
    FileStreamData& data = DataOf(stream);
    if (data.standInOpen) {
        data.standInOpen = false;
        return ISO_SUCCESS;
    }
    if (data.fd < 0)
        return ISO_FILE_NOT_OPENED;
    struct stat now {};
    if (fstat(data.fd, &now) == 0)
        NoteChanges(data, now);
    else
        NoteFailure(data, errno);
    close(data.fd);
    data.fd = -1;
    std::vector<unsigned char>().swap(data.buffer);
    return ISO_SUCCESS;
}

off_t StreamSize(IsoStream* stream) { return DataOf(stream).size; }

int StreamRead(IsoStream* stream, void* to, std::size_t count)
{
    FileStreamData& data = DataOf(stream);
    if (data.standInOpen) {
        const auto zeros = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(count), data.size - data.position));
        std::memset(to, 0, zeros);
        data.position += static_cast<off_t>(zeros);
        return static_cast<int>(zeros);
    }
    if (data.fd < 0)
        return ISO_FILE_NOT_OPENED;
    auto* out = static_cast<unsigned char*>(to);
    std::size_t given = 0;
    while (given < count) {
        if (data.begin == data.end) {
            const ssize_t got = Refill(data);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                NoteFailure(data, errno);
                return ISO_FILE_READ_ERROR;
            }
            if (got == 0) {
                if (data.position < data.size)
                    NoteFailure(data, "changed while the image was written");
                break;
            }
            data.begin = 0;
            data.end = static_cast<std::size_t>(got);
        }
        const std::size_t piece = std::min(count - given, data.end - data.begin);
        std::memcpy(out + given, data.buffer.data() + data.begin, piece);
        data.begin += piece;
        given += piece;
    }
    return static_cast<int>(given);
}

int StreamRepeatable(IsoStream*) { return 1; }

void StreamId(IsoStream* stream, unsigned int* fileSystem, dev_t* device, ino_t* inode)
{
    const FileStreamData& data = DataOf(stream);
    *fileSystem = StreamFileSystemId;
    *device = data.device;
    *inode = data.inode;
}

void StreamFree(IsoStream* stream)
{
    FileStreamData& data = DataOf(stream);
    if (data.fd >= 0)
        close(data.fd);
    delete &data;
}

IsoStreamIface FileStreamInterface = {
    0,  // version: the functions up to free
    {'l', 'c', 'f', 's'},
    StreamOpen,
    StreamClose,
    StreamSize,
    StreamRead,
    StreamRepeatable,
    StreamId,
    StreamFree,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

// The layout is libisofs's, which frees it with free() when the last reference goes.
IsoStream* NewFileStream(const std::string& path, const struct stat& status, ReadFailure* failure,
                         bool standIn)
{
    auto* layout = static_cast<StreamLayout*>(std::malloc(sizeof(StreamLayout)));
    if (layout == nullptr)
        return nullptr;
    auto* data = new FileStreamData;
    data->path = path;
    data->size = status.st_size;
    data->device = status.st_dev;
    data->inode = status.st_ino;
    data->mtime = status.st_mtim;
    data->failure = failure;
    data->standIn = standIn;
    layout->iface = &FileStreamInterface;
    layout->refcount = 1;
    layout->data = data;
    return reinterpret_cast<IsoStream*>(layout);
}
