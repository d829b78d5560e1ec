/*
 * Pairs each file's old bytes with a function that runs a real save over them and returns the
 * failure text, empty on success. The expected new bytes are not written out by hand: NewBytesOf
 * saves once in a folder of its own and reads the result back. Tests built on it therefore check
 * that a file is whole, not that its contents are right.
 */
#include "tests/unit/crashsafe/SaveTargets.h"

#include "catalogue/CatalogueFile.h"
#include "system/AtomicFile.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// Long enough that its bytes go out in many pieces when writes are cut short.
constexpr const char* OldCatalogue =
    "; Our holidays, 2019 - 2021\r\n"
    "[Global]\r\n"
    "Entries=2\r\n"
    "Command=xdg-open\r\n"
    "Params=%s\r\n"
    "Codecs=1\r\n"
    "Codec0=Demo Codec Pack\r\n"
    "CodecExe0=setup-democodec.sh\r\n"
    "\r\n"
    "[Section1]\r\n"
    "Title=Summer at the Lake\r\n"
    "JPG=cover1.jpg\r\n"
    "Video=lake.avi\r\n"
    "Description=Two weeks by the water in July.\\nSwimming, the old rowing boat\\nand a storm.\r\n"
    "\r\n"
    "[Section2]\r\n"
    "Title=Grandma's Birthday\r\n"
    "JPG=cover2.jpg\r\n"
    "Video=birthday.avi\r\n"
    "Description=The whole family in the garden.\r\n";

// Differs from OldCatalogue in the second title and the third entry. Line breaks are real CR LF
// here, where the old file's text has a backslash and an n.
Catalogue EditedCatalogue()
{
    Catalogue catalogue;
    catalogue.Command = "xdg-open";
    catalogue.Params = "%s";
    CEntry& lake = AppendEntry(catalogue.Entries);
    lake = {"Summer at the Lake", "cover1.jpg",
            "Two weeks by the water in July.\r\nSwimming, the old rowing boat\r\nand a storm.",
            "lake.avi"};
    CEntry& birthday = AppendEntry(catalogue.Entries);
    birthday = {"Grandma's 80th Birthday", "cover2.jpg", "The whole family in the garden.",
                "birthday.avi"};
    CEntry& hike = AppendEntry(catalogue.Entries);
    hike = {"Mountain Hike", "cover3.jpg", "Up to the hut in one day,\r\ndown again in the fog.",
            "hike.avi"};
    Codec& codec = AppendCodec(catalogue.Codecs);
    codec = {"Demo Codec Pack", "setup-democodec.sh"};
    return catalogue;
}

}  // namespace

SaveTarget CatalogueTarget()
{
    return {"pelmo.ini", OldCatalogue, [](const std::string& path) {
                // Built on the first save and reused, so a child forked after that inherits it
                // ready made.
                static const Catalogue edited = EditedCatalogue();
                return SaveCatalogue(edited, path).reason;
            }};
}

SaveTarget AutorunTarget()
{
    // The old text is 63 bytes and the new one 49, so a save in place must also cut off the last
    // 14. In pieces of 16 bytes the new text takes four writes.
    return {"autorun.inf",
            "[autorun]\r\nopen=setup.exe\r\nicon=disc.ico\r\nlabel=Holidays 2019\r\n",
            [](const std::string& path) {
                // What Init writes.
                const std::error_code error = ReplaceFileAtomically(
                    path, "[AUTORUN]\r\nopen=launcher.exe\r\nicon=launcher.exe\r\n");
                return error ? error.message() : std::string();
            }};
}

std::string NewBytesOf(const SaveTarget& target)
{
    // Call this with no FileCallScript alive, or the script acts on this save too.
    TestFolder folder;
    const std::string path = folder.File(target.name);
    WriteBytes(path, target.oldBytes);
    const std::string reason = target.save(path);
    EXPECT_TRUE(reason.empty()) << reason;
    const std::string bytes = ReadBytes(path);
    // With equal bytes a test could not tell the old file from the new one.
    EXPECT_NE(bytes, target.oldBytes) << "the save must change the file";
    return bytes;
}

bool IsTemporaryOf(const std::string& name, const std::string& target)
{
    const std::string prefix = "." + target + ".";
    const std::string suffix = ".tmp";
    // The length test comes first because a name shorter than the suffix would make the
    // subtraction wrap around and compare throw.
    return name.size() > prefix.size() + suffix.size() &&
           name.compare(0, prefix.size(), prefix) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}
