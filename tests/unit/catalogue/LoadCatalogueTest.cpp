// Loading a catalogue file into the model, with the failure table of the loader.

#include "catalogue/CatalogueFile.h"
#include "tests/support/TestFolder.h"

#include <filesystem>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Messages = std::vector<std::pair<std::string, std::string>>;  // text, caption

// Writes catalogue files from literal bytes, loads them with LoadCatalogue and compares the model
// and the messages shown. The fixture keeps one Catalogue and one path for a whole test, so a
// second load also shows whether anything of the first is left behind. Load writes the file and
// then calls LoadExisting, which clears the recorded messages and runs the loader; tests that need
// a missing, unreadable or oversized file call LoadExisting directly. The loader meets bad input
// with defaults or a clamped count, and what it has to say arrives through the callback.
const std::pair<std::string, std::string> RangeMessage{"Global -> Entries must be in range 0..10",
                                                       "Error"};

// googletest makes a new fixture object for a test, so folder, model and messages start fresh
// there; within one test the model carries over from load to load.
class LoadCatalogueTest : public ::testing::Test {
protected:
    // Loads the file with these bytes into `catalogue`, recording the messages shown.
    void Load(std::string_view fileBytes)
    {
        WriteBytes(path, fileBytes);
        LoadExisting();
    }
    void LoadExisting()
    {
        // Cleared first, so a check after a load sees the messages of that load alone.
        messages.clear();
        LoadCatalogue(catalogue, path, [this](const std::string& text, const std::string& caption) {
            messages.emplace_back(text, caption);
        });
    }

    // Declared before path, whose initializer asks it for the file name; members are initialized
    // in the order of declaration.
    TestFolder folder;
    std::string path = folder.File("pelmo.ini");
    Catalogue catalogue;
    Messages messages;
};

// Ten numbered movie sections, so that any count shows.
std::string TenSections()
{
    std::string sections;
    // Writes eleven sections, one more than a catalogue may hold, so a loader that went past ten
    // would bring in "Movie 11".
    for (int i = 1; i <= 11; ++i)
        sections +=
            "[Section" + std::to_string(i) + "]\r\nTitle=Movie " + std::to_string(i) + "\r\n";
    return sections;
}

TEST_F(LoadCatalogueTest, MissingFileGivesDefaultsSilently)
{
    // An entry and a codec are put in beforehand, so the empty lists below prove that the loader
    // cleared them.
    AppendEntry(catalogue.Entries);
    AppendCodec(catalogue.Codecs);
    LoadExisting();
    EXPECT_TRUE(catalogue.Entries.empty());
    EXPECT_TRUE(catalogue.Codecs.empty());
    EXPECT_EQ(catalogue.Command, "0");
    EXPECT_EQ(catalogue.Params, "0");
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoadCatalogueTest, UnreadableFileGivesDefaultsSilently)
{
    // A directory with the file's name exists but cannot be read as a file.
    std::filesystem::create_directory(path);
    LoadExisting();
    EXPECT_TRUE(catalogue.Entries.empty());
    EXPECT_EQ(catalogue.Command, "0");
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoadCatalogueTest, EntriesCountAsAtolDoes)
{
    struct Case {
        std::string entries;
        std::size_t movies;
        bool rangeMessage;
    };
    // Leading white space and a sign are accepted, then digits count up to the first other
    // character: "1e3" is 1, "0x10" is 0, and "- 2" is 0 because a blank follows the sign. The
    // quotes around 5 are gone before the number is read. A number outside 0..10 gives the message
    // and the nearer bound, so 11 loads ten movies and -1 none.
    const Case cases[] = {
        {"0", 0, false},
        {"3", 3, false},
        {"10", 10, false},
        {"11", 10, true},
        {"-1", 0, true},
        {"3abc", 3, false},
        {"", 0, false},
        {"abc", 0, false},
        {"+2", 2, false},
        {"- 2", 0, false},
        {"\v4", 4, false},
        {"0x10", 0, false},
        {"1e3", 1, false},
        {"\"5\"", 5, false},
        {"007", 7, false},
        {"2147483647", 10, true},
        {"2147483648", 10, true},  // a 32-bit long saturates; no wrap to a negative count
        {"4294967299", 10, true},  // would wrap to 3
        {"99999999999999999999999", 10, true},
        {"-2147483649", 0, true},
        {"-4294967295", 0, true},  // would wrap to 1
    };
    for (const Case& c : cases) {
        Load("[Global]\r\nEntries=" + c.entries + "\r\n" + TenSections());
        EXPECT_EQ(catalogue.Entries.size(), c.movies) << "Entries=" << c.entries;
        EXPECT_EQ(messages, c.rangeMessage ? Messages{RangeMessage} : Messages{})
            << "Entries=" << c.entries;
        // back() needs a list that is not empty. The last title shows that sections are read in
        // order from Section1: a count of 3 must end in "Movie 3".
        if (!catalogue.Entries.empty()) {
            EXPECT_EQ(catalogue.Entries.back()->Title, "Movie " + std::to_string(c.movies))
                << c.entries;
        }
    }
}

TEST_F(LoadCatalogueTest, MissingEntriesKeyGivesNoMovies)
{
    Load("[Global]\r\nCommand=vlc\r\n" + TenSections());
    EXPECT_TRUE(catalogue.Entries.empty());
    EXPECT_EQ(catalogue.Command, "vlc");
    // Command and Params fall back separately: the command was read, while the absent Params gets
    // its default.
    EXPECT_EQ(catalogue.Params, "0");
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoadCatalogueTest, MoviesWithTheirDefaults)
{
    // Section2 is left out, the other headers vary in letter case, and Section5 lies past the
    // count of 4.
    Load(
        "[Global]\r\nEntries=4\r\nCommand=players\\mplayer.exe\r\nParams=\"%s\"\r\n"
        "[section1]\r\nTitle=One\r\nJPG=one.jpg\r\nVideo=one.avi\r\nDescription=first\\nsecond\r\n"
        "[SECTION3]\r\nTitle=\r\nJPG=\r\n"
        "[Section4]\r\nVideo=four.avi\r\n"
        "[Section5]\r\nTitle=never read\r\n");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(catalogue.Command, "players\\mplayer.exe");
    EXPECT_EQ(catalogue.Params, "%s");  // Windows drops the quotes around a value
    // Stops the test on a wrong count, since the lines below index up to 3.
    ASSERT_EQ(catalogue.Entries.size(), 4u);
    const CEntry& one = *catalogue.Entries[0];
    EXPECT_EQ(one.Title, "One");
    EXPECT_EQ(one.Picture, "one.jpg");
    EXPECT_EQ(one.Video, "one.avi");
    EXPECT_EQ(one.Description, "first\r\nsecond");
    // Section2 is not in the file, yet it takes its place in the list with default texts, so later
    // movies keep their numbers.
    const CEntry& missing = *catalogue.Entries[1];
    EXPECT_EQ(missing.Title, "<Unknown>");
    EXPECT_EQ(missing.Picture, "");
    EXPECT_EQ(missing.Video, "");
    EXPECT_EQ(missing.Description, "");
    EXPECT_EQ(catalogue.Entries[2]->Title, "") << "a present, empty title is no default";
    EXPECT_EQ(catalogue.Entries[3]->Title, "<Unknown>");
    EXPECT_EQ(catalogue.Entries[3]->Video, "four.avi");
}

TEST_F(LoadCatalogueTest, DescriptionsAreUnescaped)
{
    struct Case {
        std::string stored, description;
    };
    // In these literals a doubled backslash is one stored backslash. A stored backslash and n
    // become CR LF, even inside a path: C:\new turns into "C:", a line end and "ew". Two stored
    // backslashes give one. Before the capital N both characters vanish, which leaves the blanks
    // around them side by side.
    const Case cases[] = {
        {"first line\\nsecond line", "first line\r\nsecond line"},
        {"a\\\\b", "a\\b"},
        {"C:\\new", "C:\r\new"},
        {"ends in a backslash\\", "ends in a backslash"},
        {"upper \\N dropped", "upper  dropped"},
        {"", ""},
    };
    for (const Case& c : cases) {
        Load("[Global]\r\nEntries=1\r\n[Section1]\r\nDescription=" + c.stored + "\r\n");
        ASSERT_EQ(catalogue.Entries.size(), 1u);
        EXPECT_EQ(catalogue.Entries[0]->Description, c.description) << c.stored;
    }
}

TEST_F(LoadCatalogueTest, CodecsAtMostSevenFromKeysZeroToSix)
{
    std::string codecKeys;
    // Nine codecs are stored, two more than the loader takes, so a count of 9 must stop at Codec6.
    for (int j = 0; j <= 8; ++j)
        codecKeys += "Codec" + std::to_string(j) + "=Name " + std::to_string(j) + "\r\nCodecExe" +
                     std::to_string(j) + "=setup" + std::to_string(j) + ".exe\r\n";
    struct Case {
        std::string codecs;
        std::size_t expected;
    };
    // The count is read like that of the movies, but one out of range is clamped to 0..7 without a
    // message.
    const Case cases[] = {{"9", 7},  {"7", 7}, {"2", 2},         {"0", 0},
                          {"-1", 0}, {"x", 0}, {"2147483648", 7}};
    for (const Case& c : cases) {
        Load("[Global]\r\nCodecs=" + c.codecs + "\r\n" + codecKeys);
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(catalogue.Codecs.size(), c.expected) << "Codecs=" << c.codecs;
        for (std::size_t j = 0; j < c.expected; ++j) {
            EXPECT_EQ(catalogue.Codecs[j]->Name, "Name " + std::to_string(j));
            EXPECT_EQ(catalogue.Codecs[j]->Executable, "setup" + std::to_string(j) + ".exe");
        }
    }
    // The keys alone load nothing; the count decides. The model still holds the seven codecs of
    // the last row, so this shows them cleared as well.
    Load("[Global]\r\n" + codecKeys);
    EXPECT_TRUE(catalogue.Codecs.empty()) << "no Codecs key";

    // Codec0 has neither of its keys, yet it stays in the list with empty texts.
    Load("[Global]\r\nCodecs=2\r\nCodec1=only a name\r\n");
    ASSERT_EQ(catalogue.Codecs.size(), 2u);
    EXPECT_EQ(catalogue.Codecs[0]->Name, "");
    EXPECT_EQ(catalogue.Codecs[0]->Executable, "");
    EXPECT_EQ(catalogue.Codecs[1]->Name, "only a name");
    EXPECT_EQ(catalogue.Codecs[1]->Executable, "");
}

TEST_F(LoadCatalogueTest, LongValuesAreCut)
{
    // The description is 8190 letters, a backslash and an n: 8192 bytes, one more than is read.
    Load("[Global]\r\nEntries=1\r\nCommand=" + std::string(9000, 'c') +
         "\r\n[Section1]\r\nDescription=" + std::string(8190, 'd') + "\\n\r\n");
    EXPECT_EQ(catalogue.Command, std::string(8191, 'c'));
    ASSERT_EQ(catalogue.Entries.size(), 1u);
    // The cut falls between the backslash and its n: the lone backslash then ends the text.
    EXPECT_EQ(catalogue.Entries[0]->Description, std::string(8190, 'd'));
}

TEST_F(LoadCatalogueTest, LoadingAgainReplacesEverything)
{
    // No movie section is written, so both movies are made from defaults alone.
    Load("[Global]\r\nEntries=2\r\nCodecs=1\r\nCodec0=c\r\nCodecExe0=c.exe\r\n");
    ASSERT_EQ(catalogue.Entries.size(), 2u);
    Load("[Global]\r\nEntries=1\r\n[Section1]\r\nTitle=alone\r\n");
    ASSERT_EQ(catalogue.Entries.size(), 1u);
    EXPECT_EQ(catalogue.Entries[0]->Title, "alone");
    EXPECT_TRUE(catalogue.Codecs.empty());
}

// A file far larger than any catalogue (a sparse one takes no room on the disc) is not read, so
// that it cannot exhaust the memory: the defaults, and a message with its size.
TEST_F(LoadCatalogueTest, FileTooLargeToBeACatalogueGivesDefaultsAndSaysSo)
{
    // A good load first, so the model holds a movie and a command that the next load must replace.
    Load("[Global]\r\nEntries=1\r\nCommand=mpv\r\n");
    // The readable start of the file stays in place; a loader that read it anyway would find one
    // movie.
    std::filesystem::resize_file(path, 30'000'000'000);
    LoadExisting();
    EXPECT_TRUE(catalogue.Entries.empty());
    EXPECT_EQ(catalogue.Command, "0");
    EXPECT_EQ(messages, (Messages{{"pelmo.ini is too large (30000000000 bytes)", "Error"}}));

    // The limit itself is still read.
    Load("[Global]\r\nEntries=1\r\n" + std::string(MaxCatalogueBytes - 21, ';'));
    // The two lines before the semicolons take 10 + 11 = 21 bytes, so the file is exactly
    // MaxCatalogueBytes long.
    EXPECT_EQ(catalogue.Entries.size(), 1u);
    EXPECT_TRUE(messages.empty());
    // One semicolon more makes the file one byte too long.
    WriteBytes(path, "[Global]\r\nEntries=1\r\n" + std::string(MaxCatalogueBytes - 20, ';'));
    LoadExisting();
    EXPECT_TRUE(catalogue.Entries.empty());
    EXPECT_EQ(
        messages,
        (Messages{{"pelmo.ini is too large (" + std::to_string(MaxCatalogueBytes + 1) + " bytes)",
                   "Error"}}));
}

TEST_F(LoadCatalogueTest, NoMessageCallbackIsFine)
{
    // A count of 12 calls for the range message, so the loader meets the missing callback at the
    // point where it has something to report, and must still clamp to ten.
    WriteBytes(path, "[Global]\r\nEntries=12\r\n");
    LoadCatalogue(catalogue, path, nullptr);
    EXPECT_EQ(catalogue.Entries.size(), 10u);
}

}  // namespace
