// Saving the model into the catalogue file: which keys, in what order, what stays, what is refused.

#include "catalogue/CatalogueFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFolder.h"
#include "tests/unit/catalogue/HeapPeak.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Checks SaveCatalogue by the bytes it leaves on disk and, where the meaning of a value matters,
// by loading the file again. The fixture gives each test a temporary folder, a path in it where no
// file exists yet, and an empty Catalogue in memory. A typical test puts an older file at path if
// it needs one, fills the model, saves, and compares the whole file, so a moved key or a changed
// line end fails as well as a wrong value. Refused and failed saves are judged by the reason they
// give and by the old file, which must stay as it was.
class SaveCatalogueTest : public ::testing::Test {
protected:
    // The arguments come in the order in which a section lists its keys: Title, JPG, Video,
    // Description. The reference leads to the entry in the model, not to a copy.
    CEntry& AddMovie(std::string title, std::string picture, std::string video,
                     std::string description)
    {
        CEntry& entry = AppendEntry(catalogue.Entries);
        entry.Title = std::move(title);
        entry.Picture = std::move(picture);
        entry.Video = std::move(video);
        entry.Description = std::move(description);
        return entry;
    }

    // Loads from disk into a fresh Catalogue, so nothing still held in the model can hide a value
    // that was not written.
    Catalogue Reloaded() const
    {
        Catalogue loaded;
        LoadCatalogue(loaded, path, nullptr);
        return loaded;
    }

    // Must stay declared before path: members are initialised in the order of their declaration,
    // and path asks folder for its name.
    TestFolder folder;
    std::string path = folder.File("pelmo.ini");
    Catalogue catalogue;
};

// With no file there, the save alone decides the layout: [Global] first, then one section a movie,
// with CRLF line ends. Codec keys count from 0 and sections from 1. A key with an empty value is
// written all the same.
TEST_F(SaveCatalogueTest, NewFileHoldsTheWrittenKeysInOrder)
{
    catalogue.Command = "vlc";
    catalogue.Params = "--fullscreen %s";
    // The line break in the description must become a backslash and an n in the file, or "second"
    // would stand on a line of its own and no longer belong to the value.
    AddMovie("One", "one.jpg", "one.avi", "first\r\nsecond");
    AddMovie("Two", "", "", "");
    Codec& codec = AppendCodec(catalogue.Codecs);
    codec.Name = "DivX";
    codec.Executable = "divx.exe";

    ASSERT_TRUE(SaveCatalogue(catalogue, path));
    EXPECT_EQ(
        ReadBytes(path),
        "[Global]\r\nEntries=2\r\nCommand=vlc\r\nParams=--fullscreen %s\r\n"
        "Codecs=1\r\nCodec0=DivX\r\nCodecExe0=divx.exe\r\n"
        "[Section1]\r\nTitle=One\r\nJPG=one.jpg\r\nVideo=one.avi\r\nDescription=first\\nsecond\r\n"
        "[Section2]\r\nTitle=Two\r\nJPG=\r\nVideo=\r\nDescription=\r\n");
}

// Saving changes an existing file in place: comments, blank lines, foreign keys, foreign sections
// and the spelling of names stay. Section and key names are matched without regard to case, so
// [global] and [SECTION1] are used and no second section is added.
TEST_F(SaveCatalogueTest, KeepsEverythingItDoesNotWrite)
{
    // The line ends are bare LF here, and the expected file has no CR either: added lines follow
    // the file's own style. In "entries = 3" everything up to the equals sign stays and all after
    // it is replaced, which gives "entries =2".
    WriteBytes(path,
               "; made by hand\n"
               "[global]\n"
               "entries = 3\n"
               "Command=old.exe\n"
               "Codecs=1\n"
               "Codec0=DivX\n"
               "CodecExe0=divx.exe\n"
               "\n"
               "[SECTION1]\n"
               "Title=Old one\n"
               "Extra=kept\n"
               "\n"
               "[Section2]\n"
               "Title=Old two\n"
               "[Section3]\n"
               "Title=Old three\n"
               "[Other]\n"
               "k=v\n");
    catalogue.Command = "new.exe";
    catalogue.Params = "%s";
    AddMovie("New one", "one.jpg", "one.avi", "");
    // Has the title the file already holds, so in [Section2] only the three missing keys are
    // added.
    AddMovie("Old two", "", "", "");
    Codec& codec = AppendCodec(catalogue.Codecs);
    codec.Name = "DivX";
    codec.Executable = "divx.exe";

    ASSERT_TRUE(SaveCatalogue(catalogue, path));
    // Missing keys go after the last key of their section but before the blank line that ends it:
    // Params follows CodecExe0, and JPG, Video and Description follow Extra.
    EXPECT_EQ(ReadBytes(path),
              "; made by hand\n"
              "[global]\n"
              "entries =2\n"
              "Command=new.exe\n"
              "Codecs=1\n"
              "Codec0=DivX\n"
              "CodecExe0=divx.exe\n"
              "Params=%s\n"
              "\n"
              "[SECTION1]\n"
              "Title=New one\n"
              "Extra=kept\n"
              "JPG=one.jpg\n"
              "Video=one.avi\n"
              "Description=\n"
              "\n"
              "[Section2]\n"
              "Title=Old two\n"
              "JPG=\n"
              "Video=\n"
              "Description=\n"
              "[Section3]\n"
              "Title=Old three\n"
              "[Other]\n"
              "k=v\n");

    // [Section3] is still in the file, but the reader goes by the count, which is now 2.
    const Catalogue loaded = Reloaded();
    ASSERT_EQ(loaded.Entries.size(), 2u) << "the third section is no longer read";
    ASSERT_EQ(loaded.Codecs.size(), 1u);
    EXPECT_EQ(loaded.Codecs[0]->Executable, "divx.exe");
}

// Codec rows are the exception to keeping what is not written: rows in [Global] that the list no
// longer has are removed, or a larger count would bring them back.
TEST_F(SaveCatalogueTest, CodecListIsSavedWithoutStaleRows)
{
    // Covers the rows that are easy to miss: names in other letter cases, a second Codec1, and a
    // Codec5 that the count of 3 never reached. The Codec1 in [Other] is not a codec row and has
    // to stay.
    WriteBytes(path,
               "[Global]\r\nCodecs=3\r\nCodec0=A\r\nCodecExe0=a.exe\r\ncodec1=B\r\n"
               "CodecExe1=b.exe\r\nCodec2=C\r\nCodecExe2=c.exe\r\nCODEC1=shadowed\r\n"
               "Codec5=beyond the count\r\n[Other]\r\nCodec1=other section\r\n");
    Codec& codec = AppendCodec(catalogue.Codecs);
    // The single byte 0xE9 is not valid UTF-8. It must pass through the save and the load
    // unchanged.
    codec.Name = "Xvid \xe9";
    codec.Executable = "xvid setup.exe";

    ASSERT_TRUE(SaveCatalogue(catalogue, path));
    EXPECT_EQ(ReadBytes(path),
              "[Global]\r\nCodecs=1\r\nCodec0=Xvid \xe9\r\nCodecExe0=xvid setup.exe\r\n"
              "Entries=0\r\nCommand=\r\nParams=\r\n[Other]\r\nCodec1=other section\r\n");
    const Catalogue loaded = Reloaded();
    ASSERT_EQ(loaded.Codecs.size(), 1u);
    EXPECT_EQ(*loaded.Codecs[0], codec);

    // Grown by hand afterwards, the count brings back no deleted codec.
    std::string bytes = ReadBytes(path);
    // Both texts are 8 characters long, so only the digit changes. With a count of 7, index 0 is
    // the saved codec and 1 to 6 must be empty ones.
    bytes.replace(bytes.find("Codecs=1"), 8, "Codecs=7");
    WriteBytes(path, bytes);
    const Catalogue grown = Reloaded();
    ASSERT_EQ(grown.Codecs.size(), 7u);
    for (std::size_t j = 1; j < grown.Codecs.size(); ++j)
        EXPECT_EQ(*grown.Codecs[j], Codec{}) << j;

    // An emptied list is saved too.
    ClearList(catalogue.Codecs);
    // The search below is for Codec0 and not for any codec key, since [Other] still holds a
    // Codec1.
    ASSERT_TRUE(SaveCatalogue(catalogue, path));
    EXPECT_TRUE(Reloaded().Codecs.empty());
    EXPECT_EQ(ReadBytes(path).find("Codec0"), std::string::npos);
}

// Loading and saving hold the file and little more, however its bytes fall into lines.
TEST_F(SaveCatalogueTest, MemoryStaysInProportionToTheFile)
{
    // 2 << 20 is 2 MiB, large enough that a cost for each line stands out against the fixed
    // allowance.
    constexpr std::size_t Size = 2 << 20;
    const std::string head = "[Global]\r\nEntries=1\r\nCommand=player\r\nParams=%s\r\n";
    const std::string tail = "[Section1]\r\nTitle=One\r\n";
    std::string longLines;
    // Each line is "k=" and 8189 letters, 8191 bytes before its line end and 8193 with it. The
    // loop stops after 256 of them, the first size that reaches 2 MiB.
    while (longLines.size() < Size)
        longLines += "k=" + std::string(8189, 'v') + "\r\n";
    // The shapes have about the same size but very different numbers of lines, from about two
    // million blank ones to a single huge one. This shows memory that grows with the lines and not
    // with the bytes.
    const struct {
        const char* what;
        std::string bytes;
    } shapes[] = {
        {"blank lines", head + std::string(Size, '\n') + tail},
        {"short keys", head +
                           [] {
                               std::string keys;
                               // Two bytes a line give 1,048,576 lines with an empty key. Even 32
                               // bytes of bookkeeping for each would take 32 MiB, far over the
                               // limit.
                               while (keys.size() < Size)
                                   keys += "=\n";
                               return keys;
                           }() +
                           tail},
        {"8191-byte lines", head + longLines + tail},
        {"one huge line", head + "k=" + std::string(Size, 'v') + "\r\n" + tail},
    };
    for (const auto& shape : shapes) {
        WriteBytes(path, shape.bytes);
        // Three times the file and 256 KiB more: about 6.25 MiB for a file of 2 MiB.
        const std::size_t allowed = 3 * shape.bytes.size() + (256 << 10);

        // Made before the Catalogue, so that the whole load falls within its lifetime.
        const HeapPeak loading;
        Catalogue loaded;
        LoadCatalogue(loaded, path, nullptr);
        EXPECT_LE(loading.Bytes(), allowed) << shape.what;
        ASSERT_EQ(loaded.Entries.size(), 1u) << shape.what;

        // This title is nowhere in the file, so the reload below can find it only if the save
        // really wrote it.
        loaded.Entries[0]->Title = "Renamed";
        const HeapPeak saving;
        ASSERT_TRUE(SaveCatalogue(loaded, path)) << shape.what;
        EXPECT_LE(saving.Bytes(), allowed) << shape.what;
        EXPECT_EQ(Reloaded().Entries[0]->Title, "Renamed") << shape.what;
    }
}

// Saving fewer movies than the file has deletes no section: [Section1] stays with its title, and
// the count of 0 is what empties the menu. Command and Params are overwritten with empty values,
// not left alone.
TEST_F(SaveCatalogueTest, NoMoviesWritesTheCountAndThePlayer)
{
    WriteBytes(path, "[Global]\r\nEntries=1\r\nCommand=a\r\nParams=b\r\n[Section1]\r\nTitle=t\r\n");
    ASSERT_TRUE(SaveCatalogue(catalogue, path));
    EXPECT_EQ(
        ReadBytes(path),
        "[Global]\r\nEntries=0\r\nCommand=\r\nParams=\r\nCodecs=0\r\n[Section1]\r\nTitle=t\r\n");
    EXPECT_TRUE(Reloaded().Entries.empty());
}

// What the load fills in for missing keys is written out as if it had been there: "0" for Command
// and Params, "<Unknown>" for a title, nothing for the rest. [Section1] is added at the end, after
// [Section2], as sections are found by name and not by place.
TEST_F(SaveCatalogueTest, WhatWasLoadedIsSavedAsItWas)
{
    WriteBytes(path, "[Global]\r\nEntries=2\r\n[Section2]\r\nTitle=Two\r\n");
    Catalogue loaded;
    LoadCatalogue(loaded, path, nullptr);
    ASSERT_TRUE(SaveCatalogue(loaded, path));
    EXPECT_EQ(
        ReadBytes(path),
        "[Global]\r\nEntries=2\r\nCommand=0\r\nParams=0\r\nCodecs=0\r\n[Section2]\r\nTitle="
        "Two\r\nJPG="
        "\r\nVideo=\r\n"
        "Description=\r\n[Section1]\r\nTitle=<Unknown>\r\nJPG=\r\nVideo=\r\nDescription=\r\n");
}

// A value that begins or ends with a blank or a quote gets a pair of quotes around it in the file,
// which the load takes off again. Without them the load could not tell such blanks or quotes from
// mere layout.
TEST_F(SaveCatalogueTest, EveryValueReadsBackAsSaved)
{
    // Backslashes in descriptions, blanks at the ends and quotes around values all survive.
    catalogue.Command = "\"C:\\Program Files\\player.exe\"";
    catalogue.Params = "\"%s\"";
    // The description holds a real backslash followed by n as well as line breaks. A saved
    // backslash is doubled and a line break becomes a single backslash and n, so the two stay
    // apart when read back.
    AddMovie(" Leading blank", "  spaced.jpg  ", "'quoted'.avi'", "C:\\new\\n\r\n\\\r\nlast\\");
    AddMovie("caf\xe9 \x80", "\"", "\t", "\r\n\r\n");
    AddMovie("", "", "", "\\\\");
    AddMovie("a = b ; c", "[x]", ";y", " \" ");

    ASSERT_TRUE(SaveCatalogue(catalogue, path));
    const Catalogue loaded = Reloaded();
    EXPECT_EQ(loaded.Command, catalogue.Command);
    EXPECT_EQ(loaded.Params, catalogue.Params);
    // Must stop the test on a difference, as the loop uses one index for both lists.
    ASSERT_EQ(loaded.Entries.size(), catalogue.Entries.size());
    for (std::size_t i = 0; i < loaded.Entries.size(); ++i) {
        EXPECT_EQ(loaded.Entries[i]->Title, catalogue.Entries[i]->Title) << i;
        EXPECT_EQ(loaded.Entries[i]->Picture, catalogue.Entries[i]->Picture) << i;
        EXPECT_EQ(loaded.Entries[i]->Video, catalogue.Entries[i]->Video) << i;
        EXPECT_EQ(loaded.Entries[i]->Description, catalogue.Entries[i]->Description) << i;
    }
    const std::string bytes = ReadBytes(path);
    // The value has quotes of its own, so the file shows two pairs: the load takes off the outer
    // one and the model keeps the inner one.
    EXPECT_NE(bytes.find("\r\nParams=\"\"%s\"\"\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\r\nTitle=\" Leading blank\"\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\r\nTitle=caf\xe9 \x80\r\n"), std::string::npos)
        << "no quotes where none are needed";
    EXPECT_NE(bytes.find("\r\nDescription=C:\\\\new\\\\n\\n\\\\\\nlast\\\\\r\n"), std::string::npos)
        << bytes;
}

// Saving must settle at once: a second save may add no key, no codec row and no further pair of
// quotes to what the first one wrote.
TEST_F(SaveCatalogueTest, SavingTwiceGivesTheSameFile)
{
    WriteBytes(path, "[Global]\r\nCodecs=1\r\nCodec0=x\r\nCodecExe0=x.exe\r\n");
    catalogue.Command = "vlc";
    AddMovie("One", "1.jpg", "1.avi", "text");
    Codec& codec = AppendCodec(catalogue.Codecs);
    codec.Name = "x";
    codec.Executable = "x.exe";
    ASSERT_TRUE(SaveCatalogue(catalogue, path));
    const std::string first = ReadBytes(path);
    ASSERT_TRUE(SaveCatalogue(catalogue, path));
    EXPECT_EQ(ReadBytes(path), first);
    EXPECT_NE(first.find("Codec0=x\r\nCodecExe0=x.exe\r\n"), std::string::npos);
}

// Saving the same content again has to succeed even where the file cannot be written, because
// there is nothing to write.
TEST_F(SaveCatalogueTest, AnUnchangedCatalogueIsNotRewritten)
{
    catalogue.Command = "vlc";
    ASSERT_TRUE(SaveCatalogue(catalogue, path));
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);  // a read-only medium holding the same catalogue
    const SaveResult result = SaveCatalogue(catalogue, path);
    EXPECT_TRUE(result) << result.reason;
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A save that put a new file in the old one's place would show here as another inode number,
    // even if the bytes were the same.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// One way for a save to fail. The path is known only at run time, so the expected reason has {} in
// its place and the loop fills it in.
struct FailedSave {
    const char* what;
    std::function<std::string(TestFolder&)> prepare;  // gives the path to save to
    std::string reasonStart;                          // after the path
};

// A failed save must name its cause and leave no trace: the folder lists the same names before and
// after, so a temporary file left behind fails the row too.
TEST_F(SaveCatalogueTest, FailedSavesAreReportedAndLeaveTheOldFile)
{
    const std::string old = "[Global]\r\nEntries=1\r\nCommand=old\r\n[Section1]\r\nTitle=Old\r\n";
    const FailedSave cases[] = {
        {"read-only file",
         [&](TestFolder& f) {
             WriteBytes(f.File("pelmo.ini"), old);
             // Has to come after the writing, which the mode would otherwise refuse.
             chmod(f.File("pelmo.ini").c_str(), 0444);
             return f.File("pelmo.ini");
         },
         "Cannot write {}: Permission denied"},
        {"folder missing", [](TestFolder& f) { return f.File("gone/pelmo.ini"); },
         "Cannot write {}: No such file or directory"},
        {"a file where the folder should be",
         [](TestFolder& f) {
             // Here disc is a regular file, so a path that goes on below it gives "Not a
             // directory" and not "No such file or directory".
             WriteBytes(f.File("disc"), "x");
             return f.File("disc/pelmo.ini");
         },
         "Cannot write {}: Not a directory"},
        {"a folder where the file should be",
         [](TestFolder& f) {
             // The reason says "Cannot read" here: the old content is needed for the merge, so
             // reading comes before writing and fails first.
             std::filesystem::create_directory(f.File("pelmo.ini"));
             return f.File("pelmo.ini");
         },
         "Cannot read {}: Is a directory"},
    };
    catalogue.Command = "new";
    AddMovie("New", "", "", "");
    for (const FailedSave& c : cases) {
        // Made anew for each row, so nothing that one row prepared is met by the next.
        TestFolder target;
        const std::string where = c.prepare(target);
        // Taken after prepare, so that the row's own files count as there before the save.
        const std::vector<std::string> before = FolderNames(target.Path());
        const SaveResult result = SaveCatalogue(catalogue, where);
        EXPECT_FALSE(result) << c.what;
        std::string expected = c.reasonStart;
        expected.replace(expected.find("{}"), 2, where);
        EXPECT_EQ(result.reason, expected) << c.what;
        EXPECT_EQ(FolderNames(target.Path()), before) << c.what;
        // True only for the read-only row. The others have no file at that path whose content
        // could be compared.
        if (std::filesystem::is_regular_file(where)) {
            EXPECT_EQ(ReadBytes(where), old) << c.what;
        }
    }
}

// The description of 8000 bytes cannot fit below the limit of 1024, so the error comes while
// writing and not when the file is opened. The old catalogue must survive that too.
TEST_F(SaveCatalogueTest, WriteFailingHalfWayKeepsTheOldFile)
{
    const std::string old = "[Global]\r\nEntries=0\r\n";
    WriteBytes(path, old);
    catalogue.Command = "new";
    AddMovie("Long", "", "", std::string(8000, 'd'));
    SaveResult result;
    {
        // The block ends the limit's life before the results are checked. The result is declared
        // outside it so that it outlives the block.
        FileSizeLimit limit(1024);
        result = SaveCatalogue(catalogue, path);
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, "Cannot write " + path + ": File too large");
    EXPECT_EQ(ReadBytes(path), old);
    // A half-written file under another name would show up here.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pelmo.ini"});
}

// The reason repeats the path as it was passed, here relative to the current folder, and does not
// turn it into an absolute one.
TEST_F(SaveCatalogueTest, ReasonNamesTheFileAsGiven)
{
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    WriteBytes("pelmo.ini", "[Global]\r\n");
    chmod("pelmo.ini", 0444);
    const SaveResult result = SaveCatalogue(catalogue, CatalogueFileName);
    // The current folder belongs to the whole process. It is put back before the check and before
    // the temporary folder is removed, so later tests start where they expect to.
    std::filesystem::current_path(previous);
    EXPECT_EQ(result.reason, "Cannot write ./pelmo.ini: Permission denied");
}

// A value longer than 8191 bytes, or one with a line break or a zero byte, would come back
// changed. The save refuses the whole catalogue, names the movie and the value, and leaves the
// file untouched.
TEST_F(SaveCatalogueTest, ValuesThatWouldNotReadBackAreRefusedBeforeWriting)
{
    // One spoilt value: spoil damages a sound catalogue of two movies, and reason is the complete
    // message.
    struct Case {
        const char* what;
        std::function<void(Catalogue&)> spoil;
        std::string reason;
    };
    // Lengths are counted as written to the file: 4096 backslashes are doubled to 8192, one more
    // than fits. The message quotes at most 40 letters of a title and shows each byte of a line
    // break as a blank.
    const Case cases[] = {
        {"description too long once escaped",
         [](Catalogue& c) { c.Entries[1]->Description = std::string(4096, '\\'); },
         "Cannot save movie 2 (\"Alien\"): its description takes 8192 bytes in the catalogue file, "
         "more than the "
         "8191 that can be read back. Nothing was saved."},
        {"title too long", [](Catalogue& c) { c.Entries[0]->Title = std::string(8192, 't'); },
         "Cannot save movie 1 (\"tttttttttttttttttttttttttttttttttttttttt...\"): its title takes "
         "8192 bytes in the "
         "catalogue file, more than the 8191 that can be read back. Nothing was saved."},
        {"picture name too long",
         [](Catalogue& c) { c.Entries[0]->Picture = std::string(9000, 'p'); },
         "Cannot save movie 1 (\"Heat\"): its picture file name takes 9000 bytes in the catalogue "
         "file, more than "
         "the 8191 that can be read back. Nothing was saved."},
        {"video name too long", [](Catalogue& c) { c.Entries[1]->Video = std::string(8192, 'v'); },
         "Cannot save movie 2 (\"Alien\"): its video file name takes 8192 bytes in the catalogue "
         "file, more than "
         "the 8191 that can be read back. Nothing was saved."},
        {"player too long", [](Catalogue& c) { c.Command = std::string(8192, 'c'); },
         "Cannot save the player program: it takes 8192 bytes in the catalogue file, more than the "
         "8191 that can "
         "be read back. Nothing was saved."},
        {"template too long", [](Catalogue& c) { c.Params = std::string(8192, '%'); },
         "Cannot save the player's parameter template: it takes 8192 bytes in the catalogue file, "
         "more than the "
         "8191 that can be read back. Nothing was saved."},
        {"line break in a title",
         [](Catalogue& c) { c.Entries[1]->Title = "Alien\r\nDirector's cut"; },
         "Cannot save movie 2 (\"Alien  Director's cut\"): its title holds a line break or a zero "
         "byte, which the "
         "catalogue file cannot hold. Nothing was saved."},
        {"zero byte in a video name", [](Catalogue& c) { c.Entries[0]->Video = "a\0b"s; },
         "Cannot save movie 1 (\"Heat\"): its video file name holds a line break or a zero byte, "
         "which the "
         "catalogue file cannot hold. Nothing was saved."},
        {"Windows-1252 title shown as text",
         [](Catalogue& c) {
             // The title is valid and only the description is too long. The row shows that the
             // message turns the byte 0xE9 into UTF-8, the two bytes C3 A9.
             c.Entries[0]->Title = "Caf\xe9";
             c.Entries[0]->Description = std::string(8192, 'd');
         },
         "Cannot save movie 1 (\"Caf\xc3\xa9\"): its description takes 8192 bytes in the catalogue "
         "file, more than "
         "the 8191 that can be read back. Nothing was saved."},
        {"untitled movie",
         [](Catalogue& c) {
             // Without a title the message gives the number alone, with no empty quotes after it.
             c.Entries[0]->Title = "";
             c.Entries[0]->Picture = "\n";
         },
         "Cannot save movie 1: its picture file name holds a line break or a zero byte, which the "
         "catalogue file "
         "cannot hold. Nothing was saved."},
    };
    const std::string old = "[Global]\r\nEntries=0\r\n";
    for (const Case& c : cases) {
        // Written anew for each row, so the check after the save always has the same file to
        // compare with.
        WriteBytes(path, old);
        Catalogue spoilt;
        spoilt.Command = "vlc";
        AppendEntry(spoilt.Entries).Title = "Heat";
        AppendEntry(spoilt.Entries).Title = "Alien";
        c.spoil(spoilt);
        const SaveResult result = SaveCatalogue(spoilt, path);
        EXPECT_FALSE(result) << c.what;
        EXPECT_EQ(result.reason, c.reason) << c.what;
        EXPECT_EQ(ReadBytes(path), old) << c.what;
    }
}

// A UTF-16 file holds the text the bytes stand for: a Windows-1252 letter takes two bytes of it.
TEST_F(SaveCatalogueTest, InAUtf16FileTheLengthThatCountsIsTheText)
{
    // A little-endian byte-order mark, then [Global] and a line end at two bytes a character. The
    // s suffix keeps the zero bytes, at the first of which a plain C string would end.
    const std::string old = "\xFF\xFE[\0G\0l\0o\0b\0a\0l\0]\0\r\0\n\0"s;
    WriteBytes(path, old);
    // These are 4096 bytes in the model, well below the limit, but each letter counts twice in
    // this file: 8192.
    AddMovie(std::string(4096, '\xE9'), "", "", "");
    const SaveResult refused = SaveCatalogue(catalogue, path);
    std::string shown;  // the first 40 letters of the title
    for (int i = 0; i < 40; ++i)
        shown += "\xC3\xA9";
    EXPECT_EQ(refused.reason,
              "Cannot save movie 1 (\"" + shown +
                  "...\"): its title takes 8192 bytes in the catalogue file, more than the 8191 "
                  "that can be read back. Nothing was saved.");
    EXPECT_EQ(ReadBytes(path), old);

    // 4095 letters of two bytes and one of a single byte make 8191, exactly the limit.
    catalogue.Entries[0]->Title = std::string(4095, '\xE9') + "x";
    const SaveResult saved = SaveCatalogue(catalogue, path);
    ASSERT_TRUE(saved) << saved.reason;
    const Catalogue loaded = Reloaded();
    ASSERT_EQ(loaded.Entries.size(), 1u);
    // Text from a UTF-16 file comes back as UTF-8, so the title is compared with C3 A9 and not
    // with the byte E9 that was saved.
    std::string text;
    for (int i = 0; i < 4095; ++i)
        text += "\xC3\xA9";
    EXPECT_EQ(loaded.Entries[0]->Title, text + "x");
}

// The other side of the limit in the refusal test: 4095 doubled backslashes and one letter still
// fit, where 4096 backslashes do not.
TEST_F(SaveCatalogueTest, LongestDescriptionThatFitsIsSavedAndReadBack)
{
    const std::string description = std::string(4095, '\\') + "x";  // 8191 bytes once escaped
    AddMovie("Full", "", "", description);
    const SaveResult result = SaveCatalogue(catalogue, path);
    ASSERT_TRUE(result) << result.reason;
    const Catalogue loaded = Reloaded();
    ASSERT_EQ(loaded.Entries.size(), 1u);
    EXPECT_EQ(loaded.Entries[0]->Description, description);
}

}  // namespace
