#include "check/DiscImage.h"

#include "check/ImageLeftover.h"
#include "platform/DiscPrograms.h"
#include "platform/InitDiscFolder.h"

#define LIBISOFS_WITHOUT_LIBBURN
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <libisofs.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr std::size_t MaxLabelLength = 32;
constexpr std::size_t MaxJolietLabelUnits = 16;
// The volume identifier in the primary volume descriptor (sector 16).
constexpr off_t PrimaryLabelAt = 16 * 2048 + 40;
constexpr const char* RelocationFolder = "rr_moved";
constexpr std::uint64_t LargestLevel2File = 0xFFFFFFFFull;
constexpr std::size_t Sector = 2048;

// Bytes taken from libisofs per read: small enough that they are still in the processor's cache
// when they are written. And how often the progress is told.
constexpr std::size_t ChunkBytes = 64 << 10;
constexpr auto ProgressInterval = std::chrono::milliseconds(250);

std::string SystemError(int error) { return std::strerror(error); }

std::string ShownBytes(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

// libisofs keeps global state: started once, for the life of the program.
bool StartLibisofs()
{
    static const bool started = [] {
        if (iso_init() < 0)
            return false;
        // Names on the disc folder are UTF-8, whatever the locale of the caller says.
        char utf8[] = "UTF-8";
        iso_set_local_charset(utf8, 0);
        // Its warnings are queued for the author (ImageResult::libraryMessages); nothing is printed
        // behind our back.
        char warning[] = "WARNING", never[] = "NEVER", prefix[] = "launcher-check (libisofs): ";
        iso_set_msgs_severities(warning, never, prefix);
        return true;
    }();
    return started;
}

// libisofs 1.5.4 counts a folder's Rock Ridge continuation area (the parts of names too long for
// their directory records) with the padding before a block doubled, and writes it with the padding
// once (check/LayoutMiscount.h): when the two differ by a block, the tree it writes ends elsewhere
// than it computed, and the image it would finish is unreadable. The disc check foresees it; this
// is the library's own word, once that tree is written, early in the image.
constexpr std::string_view LayoutFault = "Calculated and written ECMA-119 tree end differ";

// What libisofs queued while it made the image: its warnings, for the author to read. Returns the
// message of the layout fault above, when it is among them.
std::string TakeLibraryMessages(ImageResult& result)
{
    char minimum[] = "WARNING";
    int code = 0, image = 0;
    char text[ISO_MSGS_MESSAGE_LEN], severity[80];
    std::string fault;
    while (iso_obtain_msgs(minimum, &code, &image, text, severity) == 1) {
        if (std::string_view(text).starts_with(LayoutFault))
            fault = text;
        else
            result.libraryMessages.push_back(std::string(severity) + ": " + text);
    }
    return fault;
}

std::string LayoutFaultText(const std::string& message)
{
    return "the image library (libisofs) miscounted the layout of the image (\"" + message +
           "\"), a fault of the library that many names of over about 110 bytes in one folder "
           "set off: nothing written. Shorter names, or fewer long ones in a folder, avoid it";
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
constexpr int CleanedUpSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};
constexpr int GuardedSignals = std::size(CleanedUpSignals);
struct sigaction PreviousActions[GuardedSignals];

// An interrupted run (Ctrl-C, a closed terminal) takes its temporary file with it.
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

// The temporary file beside the output: removed unless it was renamed into place, also when the
// program is interrupted while it is being written.
class TemporaryFile {
public:
    // A short name of its own beside the output: any name the output may have leaves room for it.
    TemporaryFile(const std::string& output, mode_t mode)
        : Path(FolderOf(output) + "/" + TemporaryImagePrefix + "XXXXXX")
    {
        Fd = mkostemp(Path.data(), O_CLOEXEC);
        if (Fd < 0) {
            Error = errno;
        } else {
            Created = true;
            fchmod(Fd, mode);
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
        for (int i = 0; i < GuardedSignals; ++i) {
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
        for (int i = 0; i < GuardedSignals; ++i)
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

// What went wrong while libisofs read the folder's files (it would put zeros in their place, or
// cut what is more than it expected): the first such file and why, one sentence.
struct ReadFailure {
    std::string text;
};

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
    if (data.fd >= 0)
        return ISO_FILE_ALREADY_OPENED;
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
    data->mtime = status.st_mtim;
    data->failure = failure;
    layout->iface = &FileStreamInterface;
    layout->refcount = 1;
    layout->data = data;
    return reinterpret_cast<IsoStream*>(layout);
}

// Whether a file of the disc's root is one that Linux desktops start: those are executable on the
// disc whatever the folder's bits are.
bool StartedOnLinux(const std::string& relative)
{
    return relative == LinuxAutorunFileName || relative == LinuxProgramName;
}

// Every viewer gets the same, read-only files: owned by root, folders and files readable by all,
// executable where the folder's file was (or where it must be); never a set-id or sticky bit.
void SetAttributes(IsoNode* node, const struct stat& status, bool mustRun = false)
{
    const bool runnable = mustRun || S_ISDIR(status.st_mode) || (status.st_mode & 0111) != 0;
    iso_node_set_permissions(node, runnable ? 0555 : 0444);
    iso_node_set_uid(node, 0);
    iso_node_set_gid(node, 0);
    iso_node_set_mtime(node, status.st_mtime);
    iso_node_set_atime(node, status.st_atime);
    iso_node_set_ctime(node, status.st_ctime);
}

// What the folder gives the image, for the trees read back to be compared with.
struct SourceEntry {
    std::string source;  // the path in the folder, links followed to it
    bool folder = false;
    std::uint64_t size = 0;
};

// The image's tree, made from the folder: folders and files; a symbolic link to a folder or a file
// as what it leads to (a viewer's system could not follow it: Windows sees no links on a disc, and
// where it leads need not be on the disc). Pipes, devices, sockets, dangling links and links round
// in a loop cannot go on a disc and are left out (the check names them), as are the excluded
// paths and the leftovers of image runs.
struct TreeBuilder {
    IsoImage* image;
    std::vector<std::string> excluded;
    std::set<std::string> needed;
    ReadFailure* failure;
    std::string error;
    std::uint64_t largestFile = 0;
    std::map<std::string, SourceEntry> entries;  // by path in the image
    std::vector<std::string> leftOut;
    std::vector<std::pair<dev_t, ino_t>> ancestors;  // the folders being added, outermost first

    // The folders the disc folder lies in, up to the root: a link to one of them (to "/", to the
    // home folder) would put the disc inside itself.
    void NoteFoldersAbove(const std::string& folder)
    {
        std::string up = folder;
        struct stat status {};
        while (up.size() < PATH_MAX && stat((up += "/..").c_str(), &status) == 0) {
            const std::pair<dev_t, ino_t> identity(status.st_dev, status.st_ino);
            if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end())
                break;  // the root is its own parent
            ancestors.insert(ancestors.begin(), identity);
        }
    }

    bool AddFolder(IsoDir* dir, const std::string& path, const std::string& relative)
    {
        DIR* folder = opendir(path.c_str());
        if (folder == nullptr) {
            error = "cannot read the folder " + path + ": " + SystemError(errno);
            return false;
        }
        struct stat own {};
        fstat(dirfd(folder), &own);
        ancestors.emplace_back(own.st_dev, own.st_ino);
        std::vector<std::string> names;
        while (const dirent* item = readdir(folder)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(folder);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (!AddEntry(dir, path + "/" + name, relative.empty() ? name : relative + "/" + name,
                          name))
                return false;
        }
        ancestors.pop_back();
        return true;
    }

    bool AddEntry(IsoDir* dir, const std::string& full, const std::string& relative,
                  const std::string& name)
    {
        if (std::find(excluded.begin(), excluded.end(), full) != excluded.end())
            return true;
        struct stat status {};
        if (stat(full.c_str(), &status) != 0) {
            if (lstat(full.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
                return true;  // dangling, or round in a loop
            error = "cannot read " + full + ": " + SystemError(errno);
            return false;
        }
        IsoNode* node = nullptr;
        int added = 0;
        if (S_ISDIR(status.st_mode)) {
            const std::pair<dev_t, ino_t> identity(status.st_dev, status.st_ino);
            if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end())
                return true;  // a link back to a folder above: a loop
            IsoDir* sub = nullptr;
            added = iso_image_add_new_dir(image, dir, name.c_str(), &sub);
            node = reinterpret_cast<IsoNode*>(sub);
        } else if (S_ISREG(status.st_mode)) {
            const auto size = static_cast<std::uint64_t>(status.st_size);
            if (!needed.contains(relative) && IsImageLeftover(name, full, size)) {
                leftOut.push_back(relative);
                return true;
            }
            largestFile = std::max(largestFile, size);
            IsoStream* stream = NewFileStream(full, status, failure);
            IsoFile* file = nullptr;
            added = stream == nullptr
                        ? ISO_OUT_OF_MEM
                        : iso_image_add_new_file(image, dir, name.c_str(), stream, &file);
            if (added < 0 && stream != nullptr)
                iso_stream_unref(stream);
            node = reinterpret_cast<IsoNode*>(file);
        } else {
            return true;
        }
        if (added < 0) {
            error = "cannot put " + full + " into the image: " + iso_error_to_msg(added);
            return false;
        }
        SetAttributes(node, status, S_ISREG(status.st_mode) && StartedOnLinux(relative));
        entries[relative] = {
            full, S_ISDIR(status.st_mode),
            static_cast<std::uint64_t>(S_ISREG(status.st_mode) ? status.st_size : 0)};
        return !S_ISDIR(status.st_mode) ||
               AddFolder(reinterpret_cast<IsoDir*>(node), full, relative);
    }
};

struct DataSourceDeleter {
    void operator()(IsoDataSource* source) const { iso_data_source_unref(source); }
};

// An image read through the tree of one view, as that view's system reads it.
class ImportedImage {
public:
    ImportedImage(const std::string& path, ImageView view)
    {
        if (!StartLibisofs()) {
            Error = "the image library does not start";
            return;
        }
        IsoDataSource* source = nullptr;
        if (const int status = iso_data_source_new_from_file(path.c_str(), &source); status < 0) {
            Error = std::string("cannot read the image: ") + iso_error_to_msg(status);
            return;
        }
        Source.reset(source);
        IsoImage* image = nullptr;
        if (const int status = iso_image_new("", &image); status < 0) {
            Error = std::string("cannot read the image: ") + iso_error_to_msg(status);
            return;
        }
        Image.reset(image);
        IsoReadOpts* options = nullptr;
        if (const int status = iso_read_opts_new(&options, 0); status < 0) {
            Error = std::string("cannot read the image: ") + iso_error_to_msg(status);
            return;
        }
        if (view == ImageView::Joliet) {
            iso_read_opts_set_no_rockridge(options, 1);
            iso_read_opts_set_preferjoliet(options, 1);
            // The names as recorded: a version number left on them is what Windows shows too.
            iso_read_opts_set_joliet_map(options, 0);
        } else {
            iso_read_opts_set_no_joliet(options, 1);
        }
        iso_read_opts_set_no_iso1999(options, 1);
        iso_read_opts_set_no_aaip(options, 1);
        iso_read_opts_set_no_md5(options, 1);
        IsoReadImageFeatures* features = nullptr;
        const int status = iso_image_import(image, source, options, &features);
        iso_read_opts_free(options);
        if (status < 0) {
            Error = std::string("cannot read the image: ") + iso_error_to_msg(status);
        } else if (view == ImageView::Joliet && !iso_read_image_features_has_joliet(features)) {
            Error = "the image has no Joliet tree";
        } else if (view == ImageView::RockRidge && !iso_read_image_features_rr_loaded(features)) {
            Error = "the image has no Rock Ridge tree";
        }
        if (features != nullptr)
            iso_read_image_features_destroy(features);
    }

    const std::string& Failure() const { return Error; }
    IsoDir* Root() const { return iso_image_get_root(Image.get()); }

private:
    std::unique_ptr<IsoDataSource, DataSourceDeleter> Source;
    std::unique_ptr<IsoImage, ImageDeleter> Image;
    std::string Error;
};

// Calls visit for every node below dir, a folder before what it holds, with its path.
void VisitTree(IsoDir* dir, const std::string& prefix,
               const std::function<void(IsoNode*, const std::string&)>& visit)
{
    IsoDirIter* iterator = nullptr;
    if (iso_dir_get_children(dir, &iterator) != 1)
        return;
    IsoNode* node = nullptr;
    while (iso_dir_iter_next(iterator, &node) == 1) {
        const std::string name = iso_node_get_name(node);
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        visit(node, path);
        if (ISO_NODE_IS_DIR(node))
            VisitTree(reinterpret_cast<IsoDir*>(node), path, visit);
    }
    iso_dir_iter_free(iterator);
}

struct StreamCloser {
    void operator()(IsoStream* stream) const { iso_stream_close(stream); }
};

// Reads a file of an imported image piece by piece; false when it cannot be read to its end.
bool ReadStream(IsoNode* node, const std::function<bool(const char*, std::size_t)>& take)
{
    IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
    if (stream == nullptr || iso_stream_open(stream) < 0)
        return false;
    const std::unique_ptr<IsoStream, StreamCloser> open(stream);
    std::vector<char> buffer(ChunkBytes);
    for (;;) {
        const int got = iso_stream_read(stream, buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!take(buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

// Whether a file of the image holds the same bytes as the folder's file.
// Where a file's bytes lie in the image; none when libisofs cannot tell.
std::vector<iso_file_section> SectionsOf(IsoNode* node)
{
    int count = 0;
    iso_file_section* sections = nullptr;
    std::vector<iso_file_section> found;
    if (iso_file_get_old_image_sections(reinterpret_cast<IsoFile*>(node), &count, &sections, 0) ==
        1) {
        found.assign(sections, sections + count);
        std::free(sections);
    }
    return found;
}

std::string ExtentsOf(IsoNode* node)
{
    std::string extents;
    for (const iso_file_section& section : SectionsOf(node))
        extents += std::to_string(section.block) + ":" + std::to_string(section.size) + " ";
    return extents;
}

// Reads a file of the image piece by piece: straight from its extents in the image file, a
// megabyte at a time (libisofs's own stream reads a sector per call), or through the stream when
// libisofs cannot tell where it lies. False when it cannot be read to its end.
bool ReadImageBytes(const std::string& image, IsoNode* node,
                    const std::function<bool(const char*, std::size_t)>& take)
{
    const std::vector<iso_file_section> sections = SectionsOf(node);
    if (sections.empty())
        return ReadStream(node, take);
    const int fd = open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<char> buffer(StreamBufferBytes);
    bool whole = true;
    for (const iso_file_section& section : sections) {
        auto at = static_cast<off_t>(section.block) * static_cast<off_t>(Sector);
        std::size_t left = section.size;
        while (whole && left > 0) {
            const ssize_t got = pread(fd, buffer.data(), std::min(left, buffer.size()), at);
            whole = got > 0 && take(buffer.data(), static_cast<std::size_t>(got));
            if (whole) {
                left -= static_cast<std::size_t>(got);
                at += got;
            }
        }
    }
    close(fd);
    return whole;
}

bool SameContent(const std::string& image, IsoNode* node, const std::string& source)
{
    const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    std::vector<char> theirs(StreamBufferBytes);
    off_t at = 0;
    bool same = ReadImageBytes(image, node, [&](const char* bytes, std::size_t count) {
        std::size_t compared = 0;
        while (compared < count) {
            const ssize_t got =
                pread(fd, theirs.data(), std::min(count - compared, theirs.size()), at);
            if (got <= 0 ||
                std::memcmp(bytes + compared, theirs.data(), static_cast<std::size_t>(got)) != 0)
                return false;
            compared += static_cast<std::size_t>(got);
            at += got;
        }
        return true;
    });
    char more = 0;
    same = same && pread(fd, &more, 1, at) == 0;
    close(fd);
    return same;
}

ImageEntry EntryOf(IsoNode* node, const std::string& path)
{
    ImageEntry entry;
    entry.path = path;
    switch (iso_node_get_type(node)) {
        case LIBISO_DIR:
            entry.kind = ImageEntry::Kind::Folder;
            break;
        case LIBISO_FILE:
            entry.kind = ImageEntry::Kind::File;
            entry.size =
                static_cast<std::uint64_t>(iso_file_get_size(reinterpret_cast<IsoFile*>(node)));
            break;
        case LIBISO_SYMLINK:
            entry.kind = ImageEntry::Kind::Link;
            break;
        default:
            entry.kind = ImageEntry::Kind::Other;
    }
    entry.mode = iso_node_get_permissions(node) & 07777;
    entry.uid = iso_node_get_uid(node);
    entry.gid = iso_node_get_gid(node);
    return entry;
}

// UTF-16 big-endian text, as Joliet records it, in UTF-8; blanks at the end dropped.
std::string FromUtf16BigEndian(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit =
            static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = static_cast<unsigned char>(bytes[i + 2]) << 8 |
                                 static_cast<unsigned char>(bytes[i + 3]);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (unit < 0x80) {
            text.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            text.push_back(static_cast<char>(0xC0 | unit >> 6));
            text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else if (unit < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | unit >> 12));
            text.push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | unit >> 18));
            text.push_back(static_cast<char>(0x80 | (unit >> 12 & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The volume label a view's system shows: the primary volume descriptor's for Rock Ridge, the
// Joliet supplementary descriptor's for Joliet. Read from the descriptors themselves.
std::string LabelOf(const std::string& image, ImageView view)
{
    const int fd = open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string label;
    unsigned char descriptor[Sector];
    for (off_t sector = 16; sector < 16 + 32; ++sector) {
        if (pread(fd, descriptor, Sector, sector * static_cast<off_t>(Sector)) !=
                static_cast<ssize_t>(Sector) ||
            std::memcmp(descriptor + 1, "CD001", 5) != 0 || descriptor[0] == 255)
            break;
        const std::string_view id(reinterpret_cast<const char*>(descriptor) + 40, 32);
        const bool joliet = descriptor[0] == 2 && descriptor[88] == '%' && descriptor[89] == '/';
        if (view == ImageView::RockRidge && descriptor[0] == 1) {
            label = std::string(id);
            label.erase(label.find_last_not_of(' ') + 1);
            break;
        }
        if (view == ImageView::Joliet && joliet) {
            label = FromUtf16BigEndian(id);
            break;
        }
    }
    close(fd);
    return label;
}

// What a tree of the image holds differently from the folder it was made of. With verify, the
// content of every file is compared with the folder's; a file whose extents were compared in an
// earlier tree (verified, by path) is not read again when it lies in the same place.
void CompareView(const std::string& image, ImageView view, const TreeBuilder& tree, bool verify,
                 std::map<std::string, std::string>& verified, std::vector<ViewProblem>& problems,
                 std::string& error)
{
    const ImportedImage imported(image, view);
    if (!imported.Failure().empty()) {
        error = imported.Failure();
        return;
    }
    std::map<std::string, IsoNode*> seen;
    VisitTree(imported.Root(), "",
              [&seen](IsoNode* node, const std::string& path) { seen.emplace(path, node); });
    const auto needed = [&tree](const std::string& path) {
        if (tree.needed.contains(path))
            return true;
        const auto after = tree.needed.lower_bound(path + "/");
        return after != tree.needed.end() && after->starts_with(path + "/");
    };
    for (const auto& [path, source] : tree.entries) {
        const auto found = seen.find(path);
        if (found == seen.end()) {
            problems.push_back({view, needed(path), path, "is not there under its name"});
            continue;
        }
        IsoNode* node = found->second;
        if (source.folder != ISO_NODE_IS_DIR(node)) {
            problems.push_back({view, needed(path), path,
                                source.folder ? "is not a folder there" : "is not a file there"});
        } else if (!source.folder) {
            const auto size =
                static_cast<std::uint64_t>(iso_file_get_size(reinterpret_cast<IsoFile*>(node)));
            if (size != source.size) {
                problems.push_back({view, needed(path), path,
                                    "is " + std::to_string(size) + " bytes there, not " +
                                        std::to_string(source.size)});
            } else if (verify) {
                const std::string extents = ExtentsOf(node);
                const auto earlier = verified.find(path);
                if (extents.empty() || earlier == verified.end() || earlier->second != extents) {
                    if (SameContent(image, node, source.source))
                        verified[path] = extents;
                    else
                        problems.push_back({view, needed(path), path,
                                            "holds other bytes there than the folder's file"});
                }
            }
        }
    }
    for (const auto& [path, node] : seen) {
        // The folder deep folders are moved into for ISO 9660 shows in Joliet, empty.
        if (path == RelocationFolder && !tree.entries.contains(path))
            continue;
        if (!tree.entries.contains(path))
            problems.push_back({view, false, path, "is there, but not in the folder"});
    }
}

}  // namespace

const char* ViewName(ImageView view)
{
    return view == ImageView::Joliet ? "Windows (Joliet)" : "Linux (Rock Ridge)";
}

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

std::string JolietLabel(std::string_view name)
{
    std::size_t units = 0, end = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t width = byte >= 0xF0 ? 2 : 1;  // beyond the BMP: a surrogate pair
        if (units + width > MaxJolietLabelUnits)
            break;
        units += width;
        end = i + 1;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            ++end;
    }
    const std::string label(name.substr(0, end));
    return label.empty() ? std::string("DISC") : label;
}

ImageListing ReadImage(const std::string& image, ImageView view)
{
    ImageListing listing;
    const ImportedImage imported(image, view);
    listing.error = imported.Failure();
    if (!listing.error.empty())
        return listing;
    listing.label = LabelOf(image, view);
    VisitTree(imported.Root(), "", [&listing](IsoNode* node, const std::string& path) {
        listing.entries.push_back(EntryOf(node, path));
    });
    return listing;
}

std::string ReadImageFile(const std::string& image, ImageView view, const std::string& path)
{
    const ImportedImage imported(image, view);
    std::string content;
    if (!imported.Failure().empty())
        return content;
    VisitTree(imported.Root(), "", [&](IsoNode* node, const std::string& at) {
        if (at == path && ISO_NODE_IS_FILE(node))
            ReadStream(node, [&content](const char* bytes, std::size_t count) {
                content.append(bytes, count);
                return true;
            });
    });
    return content;
}

ImageResult WriteDiscImage(const ImageRequest& request)
{
    ImageResult result;
    const std::string folder = AbsolutePath(request.folder);
    if (folder.empty()) {
        result.error = "cannot open the folder " + request.folder + ": " + SystemError(errno);
        return result;
    }
    const std::string outputFolder = AbsolutePath(FolderOf(request.output));
    if (outputFolder.empty()) {
        result.error =
            "cannot write " + request.output + ": " + SystemError(errno) + ": nothing written";
        return result;
    }
    // The output as it will be named, links of its folder resolved: inside the disc folder or not.
    const std::string output = outputFolder + "/" + NameOf(request.output);
    struct stat outputStatus {};
    const bool replacing = stat(output.c_str(), &outputStatus) == 0;
    if (replacing && !S_ISREG(outputStatus.st_mode)) {
        result.error = request.output + " is not a file: nothing written";
        return result;
    }
    if (replacing && !IsImageLeftover(NameOf(output), output,
                                      static_cast<std::uint64_t>(outputStatus.st_size))) {
        if (output.starts_with(folder + "/")) {
            result.error = request.output +
                           " is a file of the disc folder, not a disc image: " + "nothing written";
            return result;
        }
        if (!request.force) {
            result.error =
                request.output + " is not a disc image: nothing written (--force replaces it)";
            return result;
        }
    }
    if (!StartLibisofs()) {
        result.error = "the image library does not start";
        return result;
    }
    const std::string typedLabel = request.label.empty() ? NameOf(folder) : request.label;
    result.label = VolumeLabel(typedLabel);
    result.jolietLabel = JolietLabel(typedLabel);

    // An old image keeps its permission bits; a new one gets what the umask leaves.
    mode_t mode = outputStatus.st_mode & 07777;
    if (!replacing) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    TemporaryFile temporary(output, mode);
    if (temporary.Descriptor() < 0) {
        result.error = "cannot write " + request.output + ": " +
                       SystemError(temporary.OpenError()) + ": nothing written";
        return result;
    }

    IsoImage* rawImage = nullptr;
    if (const int status = iso_image_new(typedLabel.c_str(), &rawImage); status < 0) {
        result.error = std::string("cannot start the image: ") + iso_error_to_msg(status);
        return result;
    }
    const std::unique_ptr<IsoImage, ImageDeleter> image(rawImage);
    // The image being written must not go into itself.
    ReadFailure failure;
    TreeBuilder tree{image.get(),
                     {output, temporary.Name()},
                     std::set<std::string>(request.needed.begin(), request.needed.end()),
                     &failure,
                     {},
                     0,
                     {},
                     {},
                     {}};
    tree.NoteFoldersAbove(folder);
    if (!tree.AddFolder(iso_image_get_root(image.get()), folder, "")) {
        result.error = tree.error + ": nothing written";
        return result;
    }
    for (const std::string& left : tree.leftOut) {
        struct stat leftStatus {};
        stat((folder + "/" + left).c_str(), &leftStatus);
        result.leftOut.push_back(left + " (" +
                                 ShownBytes(static_cast<std::uint64_t>(leftStatus.st_size)) + ")");
    }
    result.isoLevel = tree.largestFile > LargestLevel2File ? 3 : 2;
    struct stat folderStatus {};
    stat(folder.c_str(), &folderStatus);
    SetAttributes(reinterpret_cast<IsoNode*>(iso_image_get_root(image.get())), folderStatus);

    IsoWriteOpts* rawOptions = nullptr;
    if (const int status = iso_write_opts_new(&rawOptions, 0); status < 0) {
        result.error = std::string("cannot start the image: ") + iso_error_to_msg(status);
        return result;
    }
    const std::unique_ptr<IsoWriteOpts, OptionsDeleter> options(rawOptions);
    IsoWriteOpts* const o = options.get();
    iso_write_opts_set_iso_level(o, result.isoLevel);
    iso_write_opts_set_rockridge(o, 1);
    iso_write_opts_set_joliet(o, 1);
    // Joliet as Windows reads it today: UTF-16 (characters beyond the BMP stay what they are),
    // names of up to 103 characters, paths beyond 240, and no ";1" after the names.
    iso_write_opts_set_joliet_utf16(o, 1);
    iso_write_opts_set_joliet_long_names(o, 1);
    iso_write_opts_set_joliet_longer_paths(o, 1);
    iso_write_opts_set_omit_version_numbers(o, 2);
    // A name without a dot ("launcher-linux") stays as it is in Joliet: Windows would show the
    // dot ISO 9660 asks for.
    iso_write_opts_set_no_force_dots(o, 2);
    // Folders deeper than ISO 9660's eight levels are moved into a folder of their own, as
    // readers expect them (libarchive refuses moved folders elsewhere); Rock Ridge readers see
    // them where they belong and do not see the folder.
    std::string relocation = RelocationFolder;
    iso_write_opts_set_rr_reloc(o, relocation.data(), 1);
    char utf8[] = "UTF-8";
    iso_write_opts_set_output_charset(o, utf8);
    iso_write_opts_set_always_gmt(o, 1);

    if (request.folderRead)
        request.folderRead();
    burn_source* rawSource = nullptr;
    if (const int status = iso_image_create_burn_source(image.get(), o, &rawSource); status < 0) {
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
    const auto cancelled = [&request, &result] {
        if (!request.cancel || !request.cancel->load())
            return false;
        result.cancelled = true;
        result.error = "cancelled: nothing written";
        return true;
    };
    while (written < total) {
        if (cancelled())
            return result;
        const auto wanted =
            static_cast<int>(std::min<std::uint64_t>(chunk.size(), total - written));
        const int got = source.Read(chunk.data(), wanted);
        const std::string fault = TakeLibraryMessages(result);
        if (!fault.empty()) {
            result.error = LayoutFaultText(fault);
            return result;
        }
        if (got <= 0) {
            result.error = failure.text.empty()
                               ? "the image library failed (its messages above): nothing written"
                               : failure.text + ": nothing written";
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
        if (request.progress && (now - lastTold >= ProgressInterval || written == total)) {
            request.progress(written, total);
            lastTold = now;
        }
    }
    if (const std::string fault = TakeLibraryMessages(result); !fault.empty()) {
        result.error = LayoutFaultText(fault);
        return result;
    }
    if (!failure.text.empty()) {
        result.error = failure.text + ": nothing written";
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

    // libisofs makes both volume labels of one name; the primary one is ours, by the rules above.
    std::string primaryLabel = result.label;
    primaryLabel.resize(MaxLabelLength, ' ');
    if (pwrite(fd, primaryLabel.data(), MaxLabelLength, PrimaryLabelAt) !=
        static_cast<ssize_t>(MaxLabelLength)) {
        result.error =
            "cannot write " + request.output + ": " + SystemError(errno) + ": nothing written";
        return result;
    }

    // What each viewer's system gets: both trees read back and held against the folder.
    std::map<std::string, std::string> verified;
    for (const ImageView view : {ImageView::Joliet, ImageView::RockRidge}) {
        if (cancelled())
            return result;
        std::string error;
        CompareView(temporary.Name(), view, tree, request.verify, verified, result.viewProblems,
                    error);
        if (!error.empty()) {
            result.error = std::string(ViewName(view)) + ": " + error + ": nothing written";
            return result;
        }
    }
    result.label = LabelOf(temporary.Name(), ImageView::RockRidge);
    result.jolietLabel = LabelOf(temporary.Name(), ImageView::Joliet);
    if (std::any_of(result.viewProblems.begin(), result.viewProblems.end(),
                    [](const ViewProblem& problem) { return problem.needed; })) {
        result.error = "the image lacks what the catalogue needs (above): nothing written";
        return result;
    }

    if (cancelled())
        return result;
    if (const int error = temporary.KeepAs(output)) {
        result.error =
            "cannot write " + request.output + ": " + SystemError(error) + ": nothing written";
        return result;
    }
    result.bytes = written;
    if (request.progress)
        request.progress(written, written);
    return result;
}
