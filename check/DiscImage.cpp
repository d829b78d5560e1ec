#include "check/DiscImage.h"

#define LIBISOFS_WITHOUT_LIBBURN
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <libisofs.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr std::size_t MaxLabelLength = 32;
constexpr std::uint64_t LargestLevel2File = 0xFFFFFFFFull;
constexpr std::size_t Sector = 2048;

// Bytes taken from libisofs per read: small enough that they are still in the processor's cache
// when they are written. And how often the progress is told.
constexpr std::size_t ChunkBytes = 64 << 10;
constexpr auto ProgressInterval = std::chrono::milliseconds(250);

std::string SystemError(int error) { return std::strerror(error); }

// libisofs keeps global state: started once, for the life of the program.
bool StartLibisofs()
{
    static const bool started = [] {
        if (iso_init() < 0)
            return false;
        // Names on the disc folder are UTF-8, whatever the locale of the caller says.
        char utf8[] = "UTF-8";
        iso_set_local_charset(utf8, 0);
        // Its own messages go to standard error only when something fails.
        char never[] = "NEVER", failure[] = "FAILURE", prefix[] = "launcher-check (libisofs): ";
        iso_set_msgs_severities(never, failure, prefix);
        return true;
    }();
    return started;
}

std::string AbsolutePath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllZero(const unsigned char* bytes, std::size_t count)
{
    return count == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

struct ImageDeleter {
    void operator()(IsoImage* image) const { iso_image_unref(image); }
};
struct OptionsDeleter {
    void operator()(IsoWriteOpts* options) const { iso_write_opts_free(options); }
};

// The running generator of libisofs; cancelled unless it ran to its end.
class Source {
public:
    explicit Source(burn_source* source) : Burn(source) {}
    ~Source()
    {
        if (!Finished && Burn->version >= 1 && Burn->cancel != nullptr)
            Burn->cancel(Burn);
        Burn->free_data(Burn);
        std::free(Burn);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    std::uint64_t Size() const { return static_cast<std::uint64_t>(Burn->get_size(Burn)); }
    int Read(unsigned char* buffer, int size)
    {
        const int got = Burn->read_xt != nullptr ? Burn->read_xt(Burn, buffer, size)
                                                 : Burn->read(Burn, buffer, size);
        if (got <= 0)
            Finished = true;
        return got;
    }

private:
    burn_source* Burn;
    bool Finished = false;
};

// The temporary file being written, for the handler below; empty when there is none.
char InterruptedPath[PATH_MAX + 32];
struct sigaction PreviousActions[3];
constexpr int CleanedUpSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// An interrupted run (Ctrl-C, a closed terminal) takes its temporary file with it.
void RemoveTemporaryAndDie(int signal)
{
    if (InterruptedPath[0] != '\0')
        unlink(InterruptedPath);
    for (int i = 0; i < 3; ++i) {
        if (CleanedUpSignals[i] == signal)
            sigaction(signal, &PreviousActions[i], nullptr);
    }
    raise(signal);
}

// The temporary file beside the output: removed unless it was renamed into place, also when the
// program is interrupted while it is being written.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& output)
        : Path(FolderOf(output) + "/." + NameOf(output) + ".XXXXXX")
    {
        Fd = mkostemp(Path.data(), O_CLOEXEC);
        if (Fd < 0) {
            Error = errno;
        } else {
            Created = true;
            fchmod(Fd, 0644);
            GuardAgainstInterruption();
        }
    }
    ~TemporaryFile()
    {
        if (Fd >= 0)
            close(Fd);
        if (Created && !Kept)
            unlink(Path.c_str());
        if (Created)
            EndGuard();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return Fd; }
    int OpenError() const { return Error; }
    const std::string& Name() const { return Path; }

    // Flushes, closes and renames the file over target. Returns 0 or the error number.
    int KeepAs(const std::string& target)
    {
        if (fsync(Fd) != 0)
            return errno;
        const int fd = Fd;
        Fd = -1;
        if (close(fd) != 0)
            return errno;
        if (rename(Path.c_str(), target.c_str()) != 0)
            return errno;
        Kept = true;
        return 0;
    }

private:
    void GuardAgainstInterruption()
    {
        if (Path.size() >= sizeof InterruptedPath)
            return;
        std::memcpy(InterruptedPath, Path.c_str(), Path.size() + 1);
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndDie;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 3; ++i) {
            sigaction(CleanedUpSignals[i], &action, &PreviousActions[i]);
            // A signal ignored by whoever started us (nohup) stays ignored.
            if (PreviousActions[i].sa_handler == SIG_IGN)
                sigaction(CleanedUpSignals[i], &PreviousActions[i], nullptr);
        }
    }
    void EndGuard()
    {
        if (InterruptedPath[0] == '\0')
            return;
        for (int i = 0; i < 3; ++i)
            sigaction(CleanedUpSignals[i], &PreviousActions[i], nullptr);
        InterruptedPath[0] = '\0';
    }

    std::string Path;
    int Fd = -1;
    int Error = 0;
    bool Created = false;
    bool Kept = false;
};

// Writes bytes at the file's current end; runs of zeros become holes, so that a sparse file on the
// disc makes a sparse image. Returns 0 or the error number.
int WriteChunk(int fd, const unsigned char* bytes, std::size_t count, std::uint64_t at)
{
    if (AllZero(bytes, count))
        return 0;
    while (count > 0) {
        const ssize_t written = pwrite(fd, bytes, count, static_cast<off_t>(at));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += written;
        at += static_cast<std::uint64_t>(written);
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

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

// What went wrong while libisofs read the folder's files (it would put zeros in their place).
struct ReadFailure {
    std::string path;
    int error = 0;
};

struct FileStreamData {
    std::string path;
    off_t size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    ReadFailure* failure = nullptr;
    int fd = -1;
    std::vector<unsigned char> buffer;
    std::size_t begin = 0, end = 0;
    off_t position = 0;  // of the next byte to read from the file
    off_t dataFrom = 0;  // where the file's next data begins; before it lies a hole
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

void NoteFailure(FileStreamData& data, int error)
{
    if (data.failure->error == 0) {
        data.failure->path = data.path;
        data.failure->error = error;
    }
}

int StreamOpen(IsoStream* stream)
{
    FileStreamData& data = DataOf(stream);
    if (data.fd >= 0)
        return ISO_FILE_ALREADY_OPENED;
    data.fd = open(data.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (data.fd < 0) {
        NoteFailure(data, errno);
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
    if (data.fd < 0)
        return ISO_FILE_NOT_OPENED;
    close(data.fd);
    data.fd = -1;
    std::vector<unsigned char>().swap(data.buffer);
    return ISO_SUCCESS;
}

off_t StreamSize(IsoStream* stream) { return DataOf(stream).size; }

int StreamRead(IsoStream* stream, void* to, std::size_t count)
{
    FileStreamData& data = DataOf(stream);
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
            if (got == 0)
                break;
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

// A new stream of one reference, which libisofs frees with free() when the last one goes.
IsoStream* NewFileStream(const std::string& path, const struct stat& status, ReadFailure* failure)
{
    auto* layout = static_cast<StreamLayout*>(std::malloc(sizeof(StreamLayout)));
    if (layout == nullptr)
        return nullptr;
    auto* data = new FileStreamData;
    data->path = path;
    data->size = status.st_size;
    data->device = status.st_dev;
    data->inode = status.st_ino;
    data->failure = failure;
    layout->iface = &FileStreamInterface;
    layout->refcount = 1;
    layout->data = data;
    return reinterpret_cast<IsoStream*>(layout);
}

void CopyAttributes(IsoNode* node, const struct stat& status)
{
    iso_node_set_permissions(node, status.st_mode & 07777);
    iso_node_set_mtime(node, status.st_mtime);
    iso_node_set_atime(node, status.st_atime);
    iso_node_set_ctime(node, status.st_ctime);
}

// The image's tree, made from the folder: folders, files and symbolic links as they are; pipes,
// devices and sockets cannot go on a disc and are left out, as are the excluded paths.
struct TreeBuilder {
    IsoImage* image;
    std::vector<std::string> excluded;
    ReadFailure* failure;
    std::string error;
    std::uint64_t largestFile = 0;

    bool AddFolder(IsoDir* dir, const std::string& path)
    {
        DIR* folder = opendir(path.c_str());
        if (folder == nullptr) {
            error = "cannot read the folder " + path + ": " + SystemError(errno);
            return false;
        }
        std::vector<std::string> names;
        while (const dirent* item = readdir(folder)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(folder);
        for (const std::string& name : names) {
            const std::string full = path + "/" + name;
            if (std::find(excluded.begin(), excluded.end(), full) != excluded.end())
                continue;
            if (!AddEntry(dir, name, full))
                return false;
        }
        return true;
    }

    bool AddEntry(IsoDir* dir, const std::string& name, const std::string& full)
    {
        struct stat status {};
        if (lstat(full.c_str(), &status) != 0) {
            error = "cannot read " + full + ": " + SystemError(errno);
            return false;
        }
        IsoNode* node = nullptr;
        int added = 0;
        if (S_ISDIR(status.st_mode)) {
            IsoDir* sub = nullptr;
            added = iso_image_add_new_dir(image, dir, name.c_str(), &sub);
            node = reinterpret_cast<IsoNode*>(sub);
        } else if (S_ISREG(status.st_mode)) {
            largestFile = std::max(largestFile, static_cast<std::uint64_t>(status.st_size));
            IsoStream* stream = NewFileStream(full, status, failure);
            IsoFile* file = nullptr;
            added = stream == nullptr
                        ? ISO_OUT_OF_MEM
                        : iso_image_add_new_file(image, dir, name.c_str(), stream, &file);
            if (added < 0 && stream != nullptr)
                iso_stream_unref(stream);
            node = reinterpret_cast<IsoNode*>(file);
        } else if (S_ISLNK(status.st_mode)) {
            std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
            const ssize_t length = readlink(full.c_str(), target.data(), target.size());
            if (length < 0) {
                error = "cannot read the link " + full + ": " + SystemError(errno);
                return false;
            }
            target.resize(std::min(static_cast<std::size_t>(length), target.size()));
            IsoSymlink* link = nullptr;
            added = iso_image_add_new_symlink(image, dir, name.c_str(), target.c_str(), &link);
            node = reinterpret_cast<IsoNode*>(link);
        } else {
            return true;
        }
        if (added < 0) {
            error = "cannot put " + full + " into the image: " + iso_error_to_msg(added);
            return false;
        }
        CopyAttributes(node, status);
        return !S_ISDIR(status.st_mode) || AddFolder(reinterpret_cast<IsoDir*>(node), full);
    }
};

}  // namespace

std::string VolumeLabel(std::string_view name)
{
    std::string label;
    for (const char c : name) {
        if (label.size() == MaxLabelLength)
            break;
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80)
            label.push_back(static_cast<char>(std::toupper(byte)));
        else if ((byte & 0xC0) != 0x80)  // one '_' for each character, not for each byte
            label.push_back('_');
    }
    return label.find_first_not_of('_') == std::string::npos ? std::string("DISC") : label;
}

ImageResult WriteDiscImage(const ImageRequest& request)
{
    ImageResult result;
    const std::string folder = AbsolutePath(request.folder);
    if (folder.empty()) {
        result.error = "cannot open the folder " + request.folder + ": " + SystemError(errno);
        return result;
    }
    struct stat outputStatus {};
    if (stat(request.output.c_str(), &outputStatus) == 0 && !S_ISREG(outputStatus.st_mode)) {
        result.error = request.output + " is not a file: nothing written";
        return result;
    }
    if (!StartLibisofs()) {
        result.error = "the image library does not start";
        return result;
    }
    result.label = VolumeLabel(request.label.empty() ? NameOf(folder) : request.label);

    TemporaryFile temporary(request.output);
    if (temporary.Descriptor() < 0) {
        result.error = "cannot write " + request.output + ": " +
                       SystemError(temporary.OpenError()) + ": nothing written";
        return result;
    }

    IsoImage* rawImage = nullptr;
    if (const int status = iso_image_new(result.label.c_str(), &rawImage); status < 0) {
        result.error = std::string("cannot start the image: ") + iso_error_to_msg(status);
        return result;
    }
    const std::unique_ptr<IsoImage, ImageDeleter> image(rawImage);
    // The image being written must not go into itself.
    const std::string outputFolder = AbsolutePath(FolderOf(request.output));
    ReadFailure failure;
    TreeBuilder tree{image.get(),
                     {outputFolder + "/" + NameOf(request.output),
                      outputFolder + "/" + NameOf(temporary.Name())},
                     &failure,
                     {}};
    if (!tree.AddFolder(iso_image_get_root(image.get()), folder)) {
        result.error = tree.error + ": nothing written";
        return result;
    }
    result.isoLevel = tree.largestFile > LargestLevel2File ? 3 : 2;

    // The folder's own permission bits for the disc's root, like every other folder's.
    if (struct stat folderStatus{}; stat(folder.c_str(), &folderStatus) == 0)
        iso_node_set_permissions(reinterpret_cast<IsoNode*>(iso_image_get_root(image.get())),
                                 folderStatus.st_mode & 07777);

    IsoWriteOpts* rawOptions = nullptr;
    if (const int status = iso_write_opts_new(&rawOptions, 0); status < 0) {
        result.error = std::string("cannot start the image: ") + iso_error_to_msg(status);
        return result;
    }
    const std::unique_ptr<IsoWriteOpts, OptionsDeleter> options(rawOptions);
    iso_write_opts_set_iso_level(options.get(), result.isoLevel);
    iso_write_opts_set_rockridge(options.get(), 1);
    iso_write_opts_set_joliet(options.get(), 1);
    char utf8[] = "UTF-8";
    iso_write_opts_set_output_charset(options.get(), utf8);
    // Permission bits stay as they are (the executable bits matter); owners become root's.
    iso_write_opts_set_replace_mode(options.get(), 0, 0, 1, 1);
    iso_write_opts_set_always_gmt(options.get(), 1);

    burn_source* rawSource = nullptr;
    if (const int status = iso_image_create_burn_source(image.get(), options.get(), &rawSource);
        status < 0) {
        result.error = std::string("cannot make the image: ") + iso_error_to_msg(status);
        return result;
    }
    Source source(rawSource);
    const std::uint64_t total = source.Size();

    std::vector<unsigned char> chunk(ChunkBytes);
    std::uint64_t written = 0;
    auto lastTold = std::chrono::steady_clock::now();
    const int fd = temporary.Descriptor();
    // libisofs hands out whole requests only: a request beyond the end of the image gets nothing.
    // So the last request asks for exactly what is left (whole sectors, as the image is).
    while (written < total) {
        const auto wanted =
            static_cast<int>(std::min<std::uint64_t>(chunk.size(), total - written));
        const int got = source.Read(chunk.data(), wanted);
        if (got <= 0) {
            result.error = "cannot read the files of " + request.folder + ": nothing written";
            return result;
        }
        if (const int error =
                WriteChunk(fd, chunk.data(), static_cast<std::size_t>(got), written)) {
            result.error =
                "cannot write " + request.output + ": " + SystemError(error) + ": nothing written";
            return result;
        }
        written += static_cast<std::uint64_t>(got);
        const auto now = std::chrono::steady_clock::now();
        if (request.progress && now - lastTold >= ProgressInterval) {
            request.progress(written, total);
            lastTold = now;
        }
    }
    if (failure.error != 0) {
        result.error =
            "cannot read " + failure.path + ": " + SystemError(failure.error) + ": nothing written";
        return result;
    }
    // The generator ends with the image; anything more would be a fault of the library.
    if (source.Read(chunk.data(), static_cast<int>(Sector)) != 0) {
        result.error = "the image came out larger than announced: nothing written";
        return result;
    }
    // Holes at the end of the image are still part of it.
    if (ftruncate(fd, static_cast<off_t>(written)) != 0) {
        result.error =
            "cannot write " + request.output + ": " + SystemError(errno) + ": nothing written";
        return result;
    }
    if (const int error = temporary.KeepAs(request.output)) {
        result.error =
            "cannot write " + request.output + ": " + SystemError(error) + ": nothing written";
        return result;
    }
    result.bytes = written;
    if (request.progress)
        request.progress(written, written);
    return result;
}
