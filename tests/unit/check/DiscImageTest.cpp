#include "check/DiscCheck.h"
#include "check/DiscImage.h"
#include "tests/support/TestFolder.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names in an image, as libarchive lists them.
std::vector<std::string> ImageNames(const std::string& image)
{
    std::vector<std::string> names;
    FILE* list = popen(("bsdtar -tf '" + image + "'").c_str(), "r");
    if (list == nullptr)
        return names;
    char line[4096];
    while (std::fgets(line, sizeof line, list) != nullptr) {
        std::string name(line);
        name.erase(name.find_last_not_of("\n") + 1);
        names.push_back(name);
    }
    pclose(list);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(VolumeLabel, FollowsTheRulesOfIso9660)
{
    const std::pair<const char*, const char*> rows[] = {
        {"demo-disc", "DEMO_DISC"},
        {"Home Movies 2024", "HOME_MOVIES_2024"},
        {"ABC_123", "ABC_123"},
        {"Überraschung", "_BERRASCHUNG"},  // one '_' for the one character
        {"a-name-that-is-much-longer-than-32-characters", "A_NAME_THAT_IS_MUCH_LONGER_THAN_"},
        {"Фильмы", "DISC"},
        {"", "DISC"},
    };
    for (const auto& [name, label] : rows)
        EXPECT_EQ(VolumeLabel(name), label) << name;
}

TEST(DiscImage, LeavesItselfOutWhenWrittenIntoTheFolder)
{
    TestFolder folder;
    WriteBytes(folder.File("pelmo.ini"), "[Global]\r\nEntries=0\r\n");
    std::uint64_t lastWritten = 0, lastTotal = 1;
    ImageRequest request;
    request.folder = folder.Path();
    request.output = folder.File("disc.iso");
    request.progress = [&](std::uint64_t written, std::uint64_t total) {
        lastWritten = written;
        lastTotal = total;
    };
    const ImageResult first = WriteDiscImage(request);
    ASSERT_TRUE(first) << first.error;
    EXPECT_EQ(first.isoLevel, 2);
    EXPECT_EQ(lastWritten, first.bytes);
    EXPECT_EQ(lastTotal, first.bytes);
    EXPECT_EQ(first.bytes % 2048, 0u);
    EXPECT_EQ(std::filesystem::file_size(request.output), first.bytes);

    // Again, over the image of the first run: neither it nor the new one goes in.
    const ImageResult second = WriteDiscImage(request);
    ASSERT_TRUE(second) << second.error;
    EXPECT_EQ(ImageNames(request.output), (std::vector<std::string>{".", "./pelmo.ini"}));
    EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"disc.iso", "pelmo.ini"}));
}

// A cancel at any moment of the run (while the folder is read, while the image is written, after
// its last byte while it is read back) leaves the folder of the output as it was: an old image
// stays, no new one and no part of one is left.
TEST(DiscImage, CancelledLeavesNothingBehind)
{
    enum class When { FolderRead, FirstProgress, LastByte };
    for (const When when : {When::FolderRead, When::FirstProgress, When::LastByte}) {
        TestFolder folder;
        WriteBytes(folder.File("disc/pelmo.ini"), "[Global]\r\nEntries=0\r\n");
        WriteBytes(folder.File("disc/Movies/film.avi"), std::string(3 << 20, 'f'));
        WriteBytes(folder.File("out/old.iso"), "");
        std::atomic<bool> cancel = false;
        ImageRequest request;
        request.folder = folder.File("disc");
        request.output = folder.File("out/disc.iso");
        request.cancel = &cancel;
        request.folderRead = [&] { cancel = when == When::FolderRead; };
        request.progress = [&](std::uint64_t written, std::uint64_t total) {
            if (when == When::FirstProgress || (when == When::LastByte && written == total))
                cancel = true;
        };
        const ImageResult result = WriteDiscImage(request);
        EXPECT_FALSE(result) << static_cast<int>(when);
        EXPECT_TRUE(result.cancelled) << static_cast<int>(when);
        EXPECT_EQ(result.error, "cancelled: nothing written");
        EXPECT_EQ(FolderNames(folder.File("out")), std::vector<std::string>{"old.iso"});
    }
}

TEST(DiscImage, WritesNothingOverAFolderOrFromNothing)
{
    TestFolder folder;
    std::filesystem::create_directory(folder.File("taken.iso"));
    ImageRequest request;
    request.folder = folder.Path();
    request.output = folder.File("taken.iso");
    EXPECT_EQ(WriteDiscImage(request).error, request.output + " is not a file: nothing written");

    request.folder = folder.File("no-such-folder");
    request.output = folder.File("new.iso");
    EXPECT_FALSE(WriteDiscImage(request));
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"taken.iso"});
}

}  // namespace

namespace {

std::string Request(ImageRequest& request, const TestFolder& folder, const std::string& output)
{
    request.folder = folder.File("disc");
    request.output = output;
    return WriteDiscImage(request).error;
}

class OutputPlace : public ::testing::Test {
protected:
    OutputPlace()
    {
        WriteBytes(Root.File("disc/pelmo.ini"), Catalogue);
        WriteBytes(Root.File("disc/Movies/film.avi"), "film");
    }
    const std::string Catalogue = "[Global]\r\nEntries=0\r\n";
    TestFolder Root;
};

TEST_F(OutputPlace, NeverReplacesAFileOfTheFolderNorOneThatIsNoImage)
{
    ImageRequest request;
    request.force = true;  // not even when forced
    EXPECT_EQ(Request(request, Root, Root.File("disc/pelmo.ini")),
              Root.File("disc/pelmo.ini") +
                  " is a file of the disc folder, not a disc image: nothing written");
    EXPECT_EQ(ReadBytes(Root.File("disc/pelmo.ini")), Catalogue);
    // Also when the way to it goes through a link.
    std::filesystem::create_directory_symlink(Root.File("disc/Movies"), Root.File("films"));
    EXPECT_NE(Request(request, Root, Root.File("films/film.avi")), "");
    EXPECT_EQ(ReadBytes(Root.File("disc/Movies/film.avi")), "film");

    WriteBytes(Root.File("notes.txt"), "my notes");
    request.force = false;
    EXPECT_EQ(
        Request(request, Root, Root.File("notes.txt")),
        Root.File("notes.txt") + " is not a disc image: nothing written (--force replaces it)");
    EXPECT_EQ(ReadBytes(Root.File("notes.txt")), "my notes");
    request.force = true;
    EXPECT_EQ(Request(request, Root, Root.File("notes.txt")), "");
    EXPECT_EQ(ReadImage(Root.File("notes.txt"), ImageView::RockRidge).error, "");

    // An image in the folder is replaced: it is left out of the image anyway.
    request.force = false;
    EXPECT_EQ(Request(request, Root, Root.File("disc/disc.iso")), "");
    EXPECT_EQ(Request(request, Root, Root.File("disc/disc.iso")), "");
}

// A file of the disc folder reached by another way than its path in the folder: the image is
// never written over it, forced or not, needed or not, a disc image or not.
struct OtherWay {
    const char* name;
    // Makes the other way to the folder's file, or returns "" when this system cannot.
    std::function<std::string(const TestFolder& root, const TestFolder& spare,
                              const std::string& file)>
        make;
};

const OtherWay OtherWays[] = {
    {"its own path",
     [](const TestFolder&, const TestFolder&, const std::string& file) { return file; }},
    {"a symbolic link to it",
     [](const TestFolder& root, const TestFolder&, const std::string& file) {
         std::filesystem::create_symlink(file, root.File("film.lnk"));
         return root.File("film.lnk");
     }},
    {"a hard link to it",
     [](const TestFolder& root, const TestFolder&, const std::string& file) {
         std::filesystem::create_hard_link(file, root.File("film.hard"));
         return root.File("film.hard");
     }},
    {"a bind mount of the disc folder",
     [](const TestFolder& root, const TestFolder& spare, const std::string& file) {
         if (mount(root.File("disc").c_str(), spare.Path().c_str(), nullptr, MS_BIND, nullptr) != 0)
             return std::string();
         return spare.Path() + file.substr(root.File("disc").size());
     }},
};

TEST_F(OutputPlace, NeverWritesOverAFileOfTheFolderReachedAnotherWay)
{
    // A disc image the catalogue plays, and a film it plays.
    ImageRequest request;
    ASSERT_EQ(Request(request, Root, Root.File("dvd.iso")), "");
    std::filesystem::rename(Root.File("dvd.iso"), Root.File("disc/Movies/dvd.iso"));
    const std::string dvd = ReadBytes(Root.File("disc/Movies/dvd.iso"));
    for (const OtherWay& way : OtherWays) {
        for (const char* file : {"Movies/dvd.iso", "Movies/film.avi"}) {
            for (const bool force : {false, true}) {
                TestFolder spare;
                const std::string path = Root.File("disc/") + file;
                const std::string output = way.make(Root, spare, path);
                if (output.empty())
                    continue;  // no bind mounts for this user
                request = ImageRequest();
                request.force = force;
                request.needed = {file};
                const std::string error = Request(request, Root, output);
                // A film without --force may be refused before, as it is no disc image.
                const bool image = std::string(file).ends_with(".iso");
                EXPECT_TRUE(
                    error.starts_with(output + " is a file of the disc folder") ||
                    (!force && !image && error.starts_with(output + " is not a disc image")))
                    << way.name << ", " << file << ", force " << force << ": " << error;
                const std::string before = image ? dvd : "film";
                EXPECT_TRUE(ReadBytes(path) == before)
                    << way.name << ", " << file << " overwritten";
                EXPECT_EQ(FolderNames(Root.File("disc/Movies")),
                          (std::vector<std::string>{"dvd.iso", "film.avi"}))
                    << way.name << ", " << file;
                umount2(spare.Path().c_str(), MNT_DETACH);
                std::filesystem::remove(Root.File("film.lnk"));
                std::filesystem::remove(Root.File("film.hard"));
            }
        }
    }
}

TEST_F(OutputPlace, KeepsAnOldImagesModeAndHonoursTheUmaskForANewOne)
{
    ImageRequest request;
    const mode_t before = umask(027);
    EXPECT_EQ(Request(request, Root, Root.File("new.iso")), "");
    umask(before);
    struct stat status {};
    ASSERT_EQ(stat(Root.File("new.iso").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    ASSERT_EQ(chmod(Root.File("new.iso").c_str(), 0604), 0);
    EXPECT_EQ(Request(request, Root, Root.File("new.iso")), "");
    ASSERT_EQ(stat(Root.File("new.iso").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
}

TEST_F(OutputPlace, TakesTheLongestNameTheFolderHolds)
{
    ImageRequest request;
    for (const std::size_t length : {249u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".iso";
        EXPECT_EQ(Request(request, Root, Root.File(name)), "") << length;
    }
    EXPECT_EQ(FolderNames(Root.Path()).size(), 3u);  // the folder and the two images, nothing else
}

// A file of the folder that changes after the folder was read, while the image is written.
struct Change {
    const char* name;
    std::function<void(const std::string& path)> change;
    const char* says;  // after the file's path
};

const Change Changes[] = {
    {"shrinks", [](const std::string& path) { WriteBytes(path, "short"); },
     " changed while the image was written: nothing written"},
    {"grows", [](const std::string& path) { WriteBytes(path, std::string(100000, 'g')); },
     " changed while the image was written: nothing written"},
    {"is touched",
     [](const std::string& path) {
         const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
         utimensat(AT_FDCWD, path.c_str(), times, 0);
     },
     " changed while the image was written: nothing written"},
    {"is replaced by another file",
     [](const std::string& path) {
         WriteBytes(path + ".new", std::string(70000, 'r'));
         std::filesystem::rename(path + ".new", path);
     },
     " was replaced while the image was written: nothing written"},
    {"is replaced by a pipe",
     [](const std::string& path) {
         std::filesystem::remove(path);
         mkfifo(path.c_str(), 0644);
     },
     " is no longer a file: nothing written"},
    {"is removed", [](const std::string& path) { std::filesystem::remove(path); },
     " cannot be read: No such file or directory: nothing written"},
};

// A disc folder in folder with an empty catalogue and the film, and the request for its image
// beside it.
ImageRequest OneFilmDisc(const TestFolder& folder, const std::string& film)
{
    WriteBytes(folder.File("disc/pelmo.ini"), "[Global]\r\nEntries=0\r\n");
    WriteBytes(film, std::string(70000, 'f'));
    ImageRequest request;
    request.folder = folder.File("disc");
    request.output = folder.File("disc.iso");
    return request;
}

TEST(DiscImage, FailsNamingAFileThatChangesWhileItIsWritten)
{
    for (const Change& change : Changes) {
        TestFolder folder;
        const std::string film = folder.File("disc/Movies/film.avi");
        ImageRequest request = OneFilmDisc(folder, film);
        request.folderRead = [&] { change.change(film); };
        EXPECT_EQ(WriteDiscImage(request).error, film + change.says) << change.name;
        EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"disc"}) << change.name;
    }
}

// Files of sizes ISO 9660 cannot number (sparse: they take no room), and what the writer says.
struct TooLarge {
    const char* name;
    std::vector<std::pair<const char*, std::uint64_t>> files;
    const char* says;  // after the path of the disc folder, when it starts with '/'
};

const std::uint64_t TiB = 1ull << 40;

const TooLarge TooLargeRows[] = {
    {"a file of 8 TiB",
     {{"Movies/huge.avi", 8 * TiB}},
     "/Movies/huge.avi is 8796093022208 bytes: an ISO 9660 image holds less than 8 TiB: nothing "
     "written"},
    {"a file of 9 TiB",
     {{"Movies/huge.avi", 9 * TiB}},
     "/Movies/huge.avi is 9895604649984 bytes: an ISO 9660 image holds less than 8 TiB: nothing "
     "written"},
    {"two files of 4 TiB",
     {{"Movies/one.avi", 4 * TiB}, {"Movies/two.avi", 4 * TiB}},
     "the folder's files come to 8796093024256 bytes: an ISO 9660 image holds less than 8 TiB: "
     "nothing written"},
    {"a file that leaves no room for the folders",
     {{"Movies/huge.avi", 8 * TiB - 2 * 2048}},
     "the image of the folder would be too large: an ISO 9660 image holds less than 8 TiB: "
     "nothing written"},
};

TEST(DiscImage, RefusesWhatAnIso9660ImageCannotHold)
{
    for (const TooLarge& row : TooLargeRows) {
        TestFolder folder;
        WriteBytes(folder.File("disc/pelmo.ini"), "[Global]\r\nEntries=0\r\n");
        for (const auto& [name, size] : row.files) {
            WriteBytes(folder.File("disc/") + name, "");
            ASSERT_EQ(truncate((folder.File("disc/") + name).c_str(), static_cast<off_t>(size)), 0);
        }
        ImageRequest request;
        request.folder = folder.File("disc");
        request.output = folder.File("disc.iso");
        request.force = true;
        const std::string says = row.says[0] == '/' ? request.folder + row.says : row.says;
        EXPECT_EQ(WriteDiscImage(request).error, says) << row.name;
        EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"disc"}) << row.name;
    }
}

// Folders of many kinds, made in a disc folder beside its catalogue.
struct SizedDisc {
    const char* name;
    std::function<void(const std::string& disc)> make;
};

const SizedDisc SizedDiscs[] = {
    {"the catalogue alone", [](const std::string&) {}},
    {"a small disc",
     [](const std::string& disc) {
         WriteBytes(disc + "/Images/cover1.jpg", std::string(30000, 'c'));
         WriteBytes(disc + "/Movies/film1.avi", std::string(200000, 'f'));
         WriteBytes(disc + "/autorun.inf", "[AUTORUN]\r\nopen=launcher.exe\r\n");
     }},
    {"a thousand files",
     [](const std::string& disc) {
         for (int i = 0; i < 1000; ++i)
             WriteBytes(disc + "/Movies/film" + std::to_string(i) + ".avi", "f");
     }},
    {"a hundred folders",
     [](const std::string& disc) {
         for (int i = 0; i < 100; ++i)
             std::filesystem::create_directories(disc + "/Extras/part" + std::to_string(i));
     }},
    {"long names beyond the Latin alphabet",
     [](const std::string& disc) {
         for (int i = 0; i < 200; ++i)
             WriteBytes(disc +
                            "/Movies/\xC3\x9C"
                            "berraschung \xE2\x82\xAC film " +
                            std::to_string(i) + std::string(60, 'n') + ".mkv",
                        "f");
     }},
    {"files in folders in folders",
     [](const std::string& disc) {
         for (int i = 0; i < 30; ++i) {
             for (int j = 0; j < 20; ++j)
                 WriteBytes(disc + "/Series/season " + std::to_string(i) + "/episodes/episode " +
                                std::to_string(j) + ".avi",
                            "e");
         }
     }},
};

// The check's estimate of the image's size is never below the image the writer makes (a disc shown
// to fit must fit), and above it by no more than a tenth or 16 kB, whichever is more: the
// estimate was once half a megabyte too large for every disc.
TEST(DiscImage, CheckEstimatesTheImageSize)
{
    for (const SizedDisc& row : SizedDiscs) {
        TestFolder folder;
        const std::string disc = folder.File("disc");
        WriteBytes(disc + "/pelmo.ini", "[Global]\r\nEntries=0\r\n");
        row.make(disc);
        const std::uint64_t estimate = CheckDisc(disc).imageBytes;
        ImageRequest request;
        request.folder = disc;
        request.output = folder.File("disc.iso");
        const ImageResult result = WriteDiscImage(request);
        ASSERT_TRUE(result) << row.name << ": " << result.error;
        EXPECT_GE(estimate, result.bytes) << row.name;
        EXPECT_LE(estimate, result.bytes + std::max<std::uint64_t>(result.bytes / 10, 16'000))
            << row.name << ": the image is " << result.bytes << " bytes";
    }
}

// The window's image run is stopped from another thread: nothing is left behind, whether the
// stop comes before the first bytes or once the last are written.
TEST(DiscImage, StopsWhenCancelled)
{
    for (const bool atTheEnd : {false, true}) {
        TestFolder folder;
        ImageRequest request = OneFilmDisc(folder, folder.File("disc/Movies/film.avi"));
        std::atomic<bool> cancel = false;
        request.cancel = &cancel;
        request.folderRead = [&] { cancel = !atTheEnd; };
        request.progress = [&](std::uint64_t written, std::uint64_t total) {
            if (written == total)
                cancel = true;
        };
        EXPECT_EQ(WriteDiscImage(request).error, "cancelled: nothing written") << atTheEnd;
        EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"disc"}) << atTheEnd;
    }
}

// --verify finds bytes that differ from the folder's even where size and times do not tell: here
// the file is rewritten, its times put back, between writing the image and reading it back.
TEST(DiscImage, VerifyFindsOtherBytesThanTheFolders)
{
    for (const bool verify : {false, true}) {
        TestFolder folder;
        const std::string film = folder.File("disc/Movies/film.avi");
        ImageRequest request = OneFilmDisc(folder, film);
        request.verify = verify;
        bool changed = false;
        request.progress = [&](std::uint64_t written, std::uint64_t total) {
            if (written != total || changed)
                return;
            struct stat before {};
            ASSERT_EQ(stat(film.c_str(), &before), 0);
            WriteBytes(film, std::string(69999, 'f') + "g");
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(utimensat(AT_FDCWD, film.c_str(), times, 0), 0);
            changed = true;
        };
        const ImageResult result = WriteDiscImage(request);
        ASSERT_TRUE(changed);
        EXPECT_EQ(result.error, "") << "not needed by the catalogue: the image is kept";
        std::vector<std::string> problems;
        for (const ViewProblem& problem : result.viewProblems)
            problems.push_back(std::string(ViewName(problem.view)) + " " + problem.path + " " +
                               problem.text);
        if (verify) {
            EXPECT_EQ(problems,
                      (std::vector<std::string>{
                          "Windows (Joliet) Movies/film.avi holds other bytes there than the "
                          "folder's file",
                          "Linux (Rock Ridge) Movies/film.avi holds other bytes there than the "
                          "folder's file"}));
        } else {
            EXPECT_TRUE(problems.empty()) << "without --verify only names and sizes are compared";
        }
    }
}

// libisofs 1.5.4 miscounts a folder's Rock Ridge continuation area at some counts of names too
// long for their directory records (check/LayoutMiscount.h). Each row is a folder on one side of
// such a count: the check names the folder exactly when the library fails on it, and the image of
// a folder the check passes is written and read back whole.
struct LongNames {
    const char* name;
    const char* folder;  // inside the disc folder; "" for the disc folder itself
    int count;
    std::size_t bytes;  // of each name
    bool folders;       // the names are folders', not files'
    bool miscounted;
    // Where the check names the miscount, when not in the folder: folders nine deep are moved into
    // one folder of the image, which the disc folder does not have, and the check names the disc.
    const char* named = nullptr;
};

// clang-format off
// The counts around the first miscount of each kind of name, and one past it.
const LongNames LongNameRows[] = {
    {"files of 120 bytes, one fewer",        "Extras/Many", 99,  120, false, false},
    {"files of 120 bytes",                   "Extras/Many", 100, 120, false, true},
    {"files of 120 bytes, one more",         "Extras/Many", 101, 120, false, false},
    {"files of 114 bytes, one fewer",        "Extras/Many", 117, 114, false, false},
    {"files of 114 bytes",                   "Extras/Many", 118, 114, false, true},
    {"files of 113 bytes fit their records", "Extras/Many", 300, 113, false, false},
    {"files of 255 bytes, one fewer",        "Extras/Many", 21,  255, false, false},
    {"files of 255 bytes",                   "Extras/Many", 22,  255, false, true},
    {"files in the disc folder, one fewer",  "",            93,  120, false, false},
    {"files in the disc folder",             "",            94,  120, false, true},
    {"folders of 120 bytes, one fewer",      "Extras/Many", 105, 120, true,  false},
    {"folders of 120 bytes",                 "Extras/Many", 106, 120, true,  true},
    {"folders nine deep, moved",             "1/2/3/4/5/6/7", 79, 120, true,  false},
    {"folders nine deep, moved and miscounted", "1/2/3/4/5/6/7", 80, 120, true, true, "."},
    {"folders nine deep, as many as miscount elsewhere", "1/2/3/4/5/6/7", 106, 120, true, false},
};
// clang-format on

// "007-nnnn.avi" of the given bytes, or "007-nnnnnnnn" for a folder.
std::string LongName(int number, std::size_t bytes, bool folder)
{
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d-", number);
    const std::size_t filler = bytes - 4 - (folder ? 0 : 4);
    return prefix + std::string(filler, 'n') + (folder ? "" : ".avi");
}

TEST(DiscImage, CheckForeseesWhereTheLibraryMiscountsLongNames)
{
    for (const LongNames& row : LongNameRows) {
        TestFolder root;
        const std::string disc = root.File("disc");
        const std::string folder = *row.folder ? disc + "/" + row.folder : disc;
        WriteBytes(disc + "/pelmo.ini", "[Global]\r\nEntries=0\r\n");
        for (int i = 0; i < row.count; ++i) {
            const std::string path = folder + "/" + LongName(i, row.bytes, row.folders);
            if (row.folders)
                std::filesystem::create_directories(path);
            else
                WriteBytes(path, "x");
        }

        std::vector<std::string> foreseen;
        for (const Problem& problem : CheckDisc(disc).problems) {
            if (problem.what == "image-library-layout") {
                foreseen.push_back(problem.subject);
                EXPECT_EQ(problem.severity, Severity::Error) << row.name;
            }
        }
        const char* named = row.named != nullptr ? row.named : *row.folder ? row.folder : ".";
        EXPECT_EQ(foreseen,
                  row.miscounted ? std::vector<std::string>{named} : std::vector<std::string>{})
            << row.name;

        ImageRequest request;
        request.folder = disc;
        request.output = root.File("disc.iso");
        const ImageResult result = WriteDiscImage(request);
        if (row.miscounted) {
            EXPECT_NE(result.error.find("miscounted the layout"), std::string::npos)
                << row.name << ": " << result.error;
            EXPECT_EQ(FolderNames(root.Path()), std::vector<std::string>{"disc"}) << row.name;
            continue;
        }
        ASSERT_TRUE(result) << row.name << ": " << result.error;
        for (const ImageView view : {ImageView::Joliet, ImageView::RockRidge}) {
            const ImageListing listing = ReadImage(request.output, view);
            ASSERT_EQ(listing.error, "") << row.name;
            const std::string prefix = *row.folder ? std::string(row.folder) + "/" : "";
            const auto held = std::count_if(
                listing.entries.begin(), listing.entries.end(), [&](const ImageEntry& entry) {
                    return entry.path.starts_with(prefix) &&
                           entry.path.find('/', prefix.size()) == std::string::npos &&
                           entry.path.size() > prefix.size() + 4 &&
                           entry.path.compare(prefix.size() + 3, 1, "-") == 0;
                });
            EXPECT_EQ(held, row.count) << row.name << " " << ViewName(view);
        }
        EXPECT_TRUE(result.viewProblems.empty() || row.bytes > 103) << row.name;
    }
}

}  // namespace
