#include "check/DiscImage.h"

#define LIBISOFS_WITHOUT_LIBBURN
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <libisofs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t MaxLabelLength = 32;
constexpr std::uint64_t LargestLevel2File = 0xFFFFFFFFull;
constexpr std::size_t Sector = 2048;

// Bytes taken from libisofs per read, and how often the progress is told.
constexpr std::size_t ChunkBytes = 1 << 20;
constexpr auto ProgressInterval = std::chrono::milliseconds(250);
// Writing back to the medium starts every this many bytes, so that the final flush has little
// left to do and the medium works while libisofs reads the next files.
constexpr std::uint64_t WritebackBytes = 64ull << 20;
// libisofs's buffer between its reading thread and us, in 2048-byte blocks: 32 MiB.
constexpr std::size_t FifoBlocks = 16384;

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

// Whether any regular file below the folder is too big for ISO levels 1 and 2.
std::uint64_t LargestFileFound = 0;
int NoteLargest(const char*, const struct stat* status, int type, FTW*)
{
    if (type == FTW_F && S_ISREG(status->st_mode))
        LargestFileFound = std::max(LargestFileFound, static_cast<std::uint64_t>(status->st_size));
    return 0;
}

bool NeedsLevel3(const std::string& folder)
{
    LargestFileFound = 0;
    nftw(folder.c_str(), NoteLargest, 32, FTW_PHYS);
    return LargestFileFound > LargestLevel2File;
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

// The temporary file beside the output: removed unless it was renamed into place.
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
        }
    }
    ~TemporaryFile()
    {
        if (Fd >= 0)
            close(Fd);
        if (Created && !Kept)
            unlink(Path.c_str());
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
    result.isoLevel = NeedsLevel3(folder) ? 3 : 2;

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
    iso_tree_set_follow_symlinks(image.get(), 0);
    iso_tree_set_ignore_hidden(image.get(), 0);
    iso_tree_set_ignore_special(image.get(), 1 | 2 | 4 | 8);
    // The image being written must not go into itself.
    const std::string outputFolder = AbsolutePath(FolderOf(request.output));
    for (const std::string& name : {NameOf(request.output), NameOf(temporary.Name())}) {
        const std::string excluded = outputFolder + "/" + name;
        iso_tree_add_exclude(image.get(), excluded.c_str());
    }
    if (const int status =
            iso_tree_add_dir_rec(image.get(), iso_image_get_root(image.get()), folder.c_str());
        status < 0) {
        result.error = "cannot read the folder " + request.folder + ": " + iso_error_to_msg(status);
        return result;
    }

    // The folder's own permission bits for the disc's root, like every other folder's.
    if (struct stat folderStatus {}; stat(folder.c_str(), &folderStatus) == 0)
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
    iso_write_opts_set_fifo_size(options.get(), FifoBlocks);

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
    std::uint64_t flushedUpTo = 0;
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
        if (written - flushedUpTo >= WritebackBytes) {
            sync_file_range(fd, static_cast<off_t>(flushedUpTo),
                            static_cast<off_t>(written - flushedUpTo), SYNC_FILE_RANGE_WRITE);
            flushedUpTo = written;
        }
        const auto now = std::chrono::steady_clock::now();
        if (request.progress && now - lastTold >= ProgressInterval) {
            request.progress(written, total);
            lastTold = now;
        }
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
