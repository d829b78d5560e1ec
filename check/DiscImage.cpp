#include "check/DiscImage.h"

#include "check/ImageLeftover.h"
#include "check/ImageLimits.h"
#include "check/ImageOutput.h"
#include "check/ImageTree.h"
#include "check/StartLibisofs.h"
#include "system/FileStatus.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The volume identifier in the primary volume descriptor (sector 16).
constexpr off_t PrimaryLabelAt = 16 * 2048 + 40;

// Bytes taken from libisofs per read: small enough that they are still in the processor's cache
// when they are written. And how often the progress is told.
constexpr std::size_t ChunkBytes = 64 << 10;
constexpr auto ProgressInterval = std::chrono::milliseconds(250);

std::string SystemError(int error) { return std::strerror(error); }

std::string ShownBytes(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

constexpr const char* TooLargeText = "an ISO 9660 image holds less than 8 TiB";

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

// Why the image may not replace what is at output (the disc folder's request.output with the links
// of its folder resolved); empty when it may. Whatever is a file of the folder is found again,
// by identity, once the folder has been read.
std::string RefusedOutput(const ImageRequest& request, const std::string& folder,
                          const std::string& output)
{
    struct stat outputStatus {};
    if (stat(output.c_str(), &outputStatus) != 0)
        return {};
    if (!S_ISREG(outputStatus.st_mode))
        return request.output + " is not a file: nothing written";
    if (IsImageLeftover(NameOf(output), output, static_cast<std::uint64_t>(outputStatus.st_size)))
        return {};
    if (output.starts_with(folder + "/"))
        return request.output + " is a file of the disc folder, not a disc image: nothing written";
    if (!request.force)
        return request.output + " is not a disc image: nothing written (--force replaces it)";
    return {};
}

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

ImageResult WriteDiscImage(const ImageRequest& request)
{
    ImageResult result;
    const std::string folder = AbsolutePath(request.folder);
    if (folder.empty()) {
        result.error = "cannot open the folder " + request.folder + ": " + SystemError(errno);
        return result;
    }
    std::string output;
    if (!request.layoutOnly) {
        const std::string outputFolder = AbsolutePath(FolderOf(request.output));
        if (outputFolder.empty()) {
            result.error =
                "cannot write " + request.output + ": " + SystemError(errno) + ": nothing written";
            return result;
        }
        // The output as it will be named, links of its folder resolved: inside the disc folder or
        // not.
        output = outputFolder + "/" + NameOf(request.output);
        if (std::string refused = RefusedOutput(request, folder, output); !refused.empty()) {
            result.error = std::move(refused);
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

    ImageOutput temporary;
    if (!request.layoutOnly) {
        if (const std::error_code error = temporary.Open(output)) {
            result.error =
                "cannot write " + request.output + ": " + error.message() + ": nothing written";
            return result;
        }
    }

    IsoImage* rawImage = nullptr;
    if (const int status = iso_image_new(typedLabel.c_str(), &rawImage); status < 0) {
        result.error = std::string("cannot start the image: ") + iso_error_to_msg(status);
        return result;
    }
    const std::unique_ptr<IsoImage, ImageDeleter> image(rawImage);
    // The image being written must not go into itself, however it is reached.
    ReadFailure failure;
    ImageTree tree;
    tree.image = image.get();
    if (!request.layoutOnly) {
        const FileIdentity made = IdentityOf(temporary.Path());
        tree.excluded = {{static_cast<dev_t>(made.device), static_cast<ino_t>(made.number)}};
    }
    tree.standIns = request.layoutOnly;
    tree.failure = &failure;
    tree.imaged.needed = std::set<std::string>(request.needed.begin(), request.needed.end());
    tree.NoteFoldersAbove(folder);
    if (!tree.AddFolder(iso_image_get_root(image.get()), folder, "")) {
        result.error = tree.error + ": nothing written";
        return result;
    }
    // Whatever way the output's name leads to a file of the disc (a link, a hard link, the folder
    // mounted elsewhere), the image is not written over it: a movie would be lost.
    if (const FileIdentity old = IdentityOf(output);
        !request.layoutOnly && old.valid &&
        tree.files.contains({static_cast<dev_t>(old.device), static_cast<ino_t>(old.number)})) {
        result.error = request.output + " is a file of the disc folder: nothing written";
        return result;
    }
    if (tree.largestFile > LargestImage) {
        result.error = tree.largestPath + " is " + ShownBytes(tree.largestFile) + ": " +
                       TooLargeText + ": nothing written";
        return result;
    }
    if (tree.fileBytes > LargestImage) {
        result.error = "the folder's files come to " + ShownBytes(tree.fileBytes) + ": " +
                       TooLargeText + ": nothing written";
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
    SetAttributes(reinterpret_cast<IsoNode*>(iso_image_get_root(image.get())), folderStatus,
                  ImageMode("", folderStatus));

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
    // The files fit, but with the folders' records the image would not: libisofs would count on
    // past the last sector it can number.
    if (total < tree.fileBytes || total > LargestImage) {
        result.error = std::string("the image of the folder would be too large: ") + TooLargeText +
                       ": nothing written";
        return result;
    }

    std::vector<unsigned char> chunk(ChunkBytes);
    std::uint64_t written = 0;
    if (request.layoutOnly) {
        // The folders' records come before the files' data, the ISO 9660 tree first: libisofs
        // finds its miscount once that tree is written.
        const std::uint64_t records = total - tree.fileBytes + ChunkBytes;
        while (written < std::min(total, records)) {
            const auto wanted =
                static_cast<int>(std::min<std::uint64_t>(chunk.size(), total - written));
            const int got = source.Read(chunk.data(), wanted);
            if (const std::string fault = TakeLibraryMessages(result); !fault.empty()) {
                result.error = LayoutFaultText(fault);
                return result;
            }
            if (got <= 0) {
                result.error = "the image library failed (its messages above): nothing written";
                return result;
            }
            written += static_cast<std::uint64_t>(got);
        }
        return result;
    }
    auto lastTold = std::chrono::steady_clock::now();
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
        if (const std::error_code error =
                temporary.Write(chunk.data(), static_cast<std::size_t>(got), written)) {
            result.error =
                "cannot write " + request.output + ": " + error.message() + ": nothing written";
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
    if (cancelled())
        return result;
    if (!failure.text.empty()) {
        result.error = failure.text + ": nothing written";
        return result;
    }
    // The generator ends with the image; anything more would be a fault of the library.
    if (source.Read(chunk.data(), static_cast<int>(ImageSector)) != 0) {
        result.error = "the image came out larger than announced: nothing written";
        return result;
    }
    // Holes at the end of the image are still part of it.
    if (const std::error_code error = temporary.Resize(written)) {
        result.error =
            "cannot write " + request.output + ": " + error.message() + ": nothing written";
        return result;
    }

    // libisofs makes both volume labels of one name; the primary one is ours, by the rules above.
    std::string primaryLabel = result.label;
    primaryLabel.resize(MaxLabelLength, ' ');
    if (const std::error_code error =
            temporary.Write(reinterpret_cast<const unsigned char*>(primaryLabel.data()),
                            MaxLabelLength, PrimaryLabelAt)) {
        result.error =
            "cannot write " + request.output + ": " + error.message() + ": nothing written";
        return result;
    }

    // What each viewer's system gets: both trees read back and held against the folder.
    if (cancelled())
        return result;
    if (const std::string error =
            CompareImageTrees(temporary.Path(), tree.imaged, request.verify, result.viewProblems);
        !error.empty()) {
        result.error = error + ": nothing written";
        return result;
    }
    result.label = ImageLabel(temporary.Path(), ImageView::RockRidge);
    result.jolietLabel = ImageLabel(temporary.Path(), ImageView::Joliet);
    if (std::any_of(result.viewProblems.begin(), result.viewProblems.end(),
                    [](const ViewProblem& problem) { return problem.needed; })) {
        result.error = "the image lacks what the catalogue needs (above): nothing written";
        return result;
    }

    if (cancelled())
        return result;
    if (const std::error_code error = temporary.Keep()) {
        result.error =
            "cannot write " + request.output + ": " + error.message() + ": nothing written";
        return result;
    }
    result.bytes = written;
    if (request.progress)
        request.progress(written, written);
    return result;
}
