// How Set edits a profile file: in place, every byte it does not need to change kept.

#include "catalogue/ProfileFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Checks how ProfileFile's Set and Remove edit the bytes of a profile file while other lines stay
// as they were. The tests compare FileBytes with the whole expected file, so a stray change
// elsewhere fails too. Set writes where Get reads: in the first section of that name and at the
// first such key in it, adding either when it is absent. It quotes a value that reading would
// otherwise alter, and refuses names and values that would break the line structure. A UTF-16 file
// is edited as text and given back as UTF-16.
struct Assignment {
    std::string section, key, value;
};

struct WriteCase {
    const char* what;
    std::string before;
    // Applied in this order to one object, so a later assignment works on the result of those
    // before it.
    std::vector<Assignment> sets;
    std::string after;
};

TEST(ProfileFileWrite, EditsInPlace)
{
    // A changed line keeps its bytes up to and including the =, and the rest up to the line end is
    // replaced: "k = old " becomes "k =new". A new key goes ahead of the blank line and comment
    // that lead to the next section, but behind a comment directly below the keys. Where a new
    // line would end in a lone CR and a blank LF line follows, it gets CR LF, or the two would
    // read as one line end. A value already in quotes gets a second pair, since reading strips
    // one.
    const WriteCase cases[] = {
        // New file, new keys, new sections: CR LF, no blank lines.
        {"new file built up",
         "",
         {{"S", "k", "v"}, {"S", "k2", "v2"}, {"T", "k3", "v3"}},
         "[S]\r\nk=v\r\nk2=v2\r\n[T]\r\nk3=v3\r\n"},
        {"existing key keeps its spelling",
         "[global]\r\nname=x\r\n",
         {{"GLOBAL", "NAME", "y"}},
         "[global]\r\nname=y\r\n"},
        {"new key after the last line of its section",
         "[A]\r\na1=1\r\na2=2\r\n[B]\r\nb1=1\r\n[C]\r\nc1=1\r\n",
         {{"B", "b2", "new"}},
         "[A]\r\na1=1\r\na2=2\r\n[B]\r\nb1=1\r\nb2=new\r\n[C]\r\nc1=1\r\n"},
        {"new key in the last section",
         "[A]\r\na=1\r\n[B]\r\nb=1\r\n",
         {{"B", "c", "2"}},
         "[A]\r\na=1\r\n[B]\r\nb=1\r\nc=2\r\n"},
        {"new key in a section without keys",
         "[S]\r\n[T]\r\n",
         {{"S", "k", "v"}},
         "[S]\r\nk=v\r\n[T]\r\n"},
        {"new section at the end",
         "[S]\r\na=1\r\n",
         {{"New", "k", "v"}},
         "[S]\r\na=1\r\n[New]\r\nk=v\r\n"},
        {"new section after a file without final line end",
         "[S]\r\na=1",
         {{"New", "k", "v"}},
         "[S]\r\na=1\r\n[New]\r\nk=v\r\n"},
        {"empty value",
         "[S]\r\nk=old\r\n",
         {{"S", "k", ""}, {"S", "e", ""}},
         "[S]\r\nk=\r\ne=\r\n"},
        {"case of section names",
         "[SECTION1]\r\nTitle=a\r\n",
         {{"Section1", "title", "b"}},
         "[SECTION1]\r\nTitle=b\r\n"},
        // Every other byte stays.
        {"comments, blank lines and blanks of other lines kept",
         "; header comment\r\n\r\n[S]\r\n; about k\r\nk = old \r\nother = 1\r\n\r\n[T]\r\nx=1\r\n",
         {{"S", "k", "new"}},
         "; header comment\r\n\r\n[S]\r\n; about k\r\nk =new\r\nother = 1\r\n\r\n[T]\r\nx=1\r\n"},
        {"new key before the blank lines and comments that end its section",
         "[S]\r\na=1\r\n\r\n; the next section\r\n[T]\r\nb=2\r\n",
         {{"S", "c", "3"}},
         "[S]\r\na=1\r\nc=3\r\n\r\n; the next section\r\n[T]\r\nb=2\r\n"},
        {"new key after comments that follow its keys",
         "[S]\r\na=1\r\n; about a\r\n\r\n[T]\r\n",
         {{"S", "c", "3"}},
         "[S]\r\na=1\r\n; about a\r\nc=3\r\n\r\n[T]\r\n"},
        {"new key after other text of its section",
         "[S]\r\na=1\r\nno equals\r\n\r\n",
         {{"S", "c", "3"}},
         "[S]\r\na=1\r\nno equals\r\nc=3\r\n\r\n"},
        {"bytes before the first section, NUL too",
         "Data \0 before\r\n[S]\r\nk=1\r\n"s,
         {{"S", "k", "2"}},
         "Data \0 before\r\n[S]\r\nk=2\r\n"s},
        {"text after the header's ] kept",
         "[S] ; note\r\n a = 1 \r\n",
         {{"S", "a", "2"}},
         "[S] ; note\r\n a =2\r\n"},
        {"a value equal to the stored one changes nothing",
         "; keep me\r\n\r\n[S]\r\n  k = v\r\n",
         {{"S", "k", "v"}},
         "; keep me\r\n\r\n[S]\r\n  k = v\r\n"},
        {"an equal quoted value changes nothing",
         "[S]\r\nk=\"v\"\r\n",
         {{"S", "k", "v"}},
         "[S]\r\nk=\"v\"\r\n"},
        {"the rest of a line after NUL is the old value's",
         "[S]\r\nk=1\0junk\r\n"s,
         {{"S", "k", "2"}},
         "[S]\r\nk=2\r\n"},
        // Line ends: the replaced line keeps its own; new lines take the file's first one.
        {"LF file, changed key", "[S]\na=1\n[T]\nb=2\n", {{"S", "a", "9"}}, "[S]\na=9\n[T]\nb=2\n"},
        {"LF file, new key and section",
         "[S]\na=1\n[T]\nb=2\n",
         {{"S", "c", "3"}, {"U", "k", "v"}},
         "[S]\na=1\nc=3\n[T]\nb=2\n[U]\nk=v\n"},
        {"CR file, new key", "[S]\rk=1\r", {{"S", "j", "2"}}, "[S]\rk=1\rj=2\r"},
        {"first line ending in CR, new key before a blank line ending in LF",
         "[S]\rk=1\n\n; next\r[T]\r",
         {{"S", "j", "2"}, {"S", "m", "3"}},
         "[S]\rk=1\nj=2\r\nm=3\r\n\n; next\r[T]\r"},
        {"mixed line ends kept",
         "[S]\r\na=1\nb=2\r\n",
         {{"S", "a", "9"}, {"S", "b", "8"}},
         "[S]\r\na=9\nb=8\r\n"},
        {"last line without line end keeps it so", "[S]\r\nk=1", {{"S", "k", "2"}}, "[S]\r\nk=2"},
        {"new key after a last line without line end",
         "[S]\r\nk=1",
         {{"S", "j", "2"}},
         "[S]\r\nk=1\r\nj=2\r\n"},
        {"header as the last line", "[S]", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
        {"file of one line without line end",
         "; only",
         {{"S", "k", "v"}},
         "; only\r\n[S]\r\nk=v\r\n"},
        // Repeats and look-alikes.
        {"the first of two sections is written",
         "[S]\r\na=1\r\n[S]\r\nb=2\r\n",
         {{"S", "b", "3"}},
         "[S]\r\na=1\r\nb=3\r\n[S]\r\nb=2\r\n"},
        {"the first of two keys is written",
         "[S]\r\nk=1\r\nk=2\r\n",
         {{"S", "k", "3"}},
         "[S]\r\nk=3\r\nk=2\r\n"},
        {"a commented key is not the key",
         "[S]\r\n;k=v\r\n",
         {{"S", "k", "w"}},
         "[S]\r\n;k=v\r\nk=w\r\n"},
        {"a line without = is not turned into a key",
         "[S]\r\nnoequals\r\n",
         {{"S", "noequals", "now"}},
         "[S]\r\nnoequals\r\nnoequals=now\r\n"},
        {"a UTF-8 mark hides the first header, as on Windows",
         "\xEF\xBB\xBF[Global]\r\nEntries=2\r\n",
         {{"Global", "Entries", "3"}},
         "\xEF\xBB\xBF[Global]\r\nEntries=2\r\n[Global]\r\nEntries=3\r\n"},
        // Values.
        {"bytes above 0x7F written unchanged",
         "",
         {{"S", "raw", "\x80\x81\x8d\x8f\x90\x9d\xa0\xff"}},
         "[S]\r\nraw=\x80\x81\x8d\x8f\x90\x9d\xa0\xff\r\n"},
        {"long values written whole",
         "",
         {{"S", "k", std::string(9000, 'x')}},
         "[S]\r\nk=" + std::string(9000, 'x') + "\r\n"},
        {"values that read back as written are not quoted",
         "",
         {{"S", "a", "in ner"},
          {"S", "b", "\"half"},
          {"S", "c", "\""},
          {"S", "d", "x\"y\"z"},
          {"S", "e", "'a\""}},
         "[S]\r\na=in ner\r\nb=\"half\r\nc=\"\r\nd=x\"y\"z\r\ne='a\"\r\n"},
        {"values that would not read back are quoted",
         "",
         {{"S", "a", "  lead"},
          {"S", "b", "trail\t"},
          {"S", "c", "\"%s\""},
          {"S", "d", "'q'"},
          {"S", "e", "\"\""},
          {"S", "f", " "}},
         "[S]\r\na=\"  lead\"\r\nb=\"trail\t\"\r\nc=\"\"%s\"\"\r\nd=\"'q'\"\r\ne=\"\"\"\"\r\nf=\" "
         "\"\r\n"},
    };
    for (const WriteCase& c : cases) {
        ProfileFile file(c.before);
        // Set returns true for an equal value as well, though the bytes stay the same.
        for (const Assignment& set : c.sets)
            EXPECT_TRUE(file.Set(set.section, set.key, set.value)) << c.what << ": " << set.key;
        EXPECT_EQ(file.FileBytes(), c.after) << c.what;
    }
}

TEST(ProfileFileWrite, EveryStorableValueReadsBackAsWritten)
{
    // Some of these would be altered by reading if stored bare, such as outer blanks and paired
    // quotes; others look like a header, a comment or a second assignment. The last one starts
    // with a blank and so needs quotes: its 8191 bytes become 8193 in the line, and it must still
    // come back whole, because the length is counted without the quotes.
    const std::string values[] = {
        "",
        " ",
        "  both ends  ",
        "\tlead tab",
        "\"%s\"",
        "\"C:\\Program Files\\player.exe\"",
        "'single'",
        "\"",
        "''",
        "\" \"",
        "a = b ; c",
        "[not a header]",
        "; not a comment",
        "\x1A\v\f",
        "caf\xe9",
        std::string(ProfileFile::MaxValueLength, 'x'),
        " " + std::string(ProfileFile::MaxValueLength - 1, 'x'),
    };
    // The value lands in a new section, in a replaced line, and in a line with blanks and quotes
    // around its old value in a file with LF ends.
    const std::string starts[] = {"", "[S]\r\nk=old\r\n", "[S]\nk = \"old\" \n[T]\n"};
    for (const std::string& start : starts) {
        for (const std::string& value : values) {
            ProfileFile file(start);
            // Stops here on a refusal, since reading back would then say nothing about the value.
            ASSERT_TRUE(file.Set("S", "k", value));
            EXPECT_EQ(file.Get("S", "k", "dflt"), value)
                << "[" << value << "] starting from [" << start << "]";
            // And once more from the bytes, as the next start of the launcher reads them.
            EXPECT_EQ(ProfileFile(file.FileBytes()).Get("S", "k", "dflt"), value)
                << "[" << value << "]";
        }
    }
}

TEST(ProfileFileWrite, RefusesWhatWouldBreakTheLineStructure)
{
    const std::string before = "[S]\r\nk=v\r\n";
    // A line break or NUL would end the line's content early: "a\r\nb=c" would add a key b. A key
    // with = would be split at that sign, one starting with ; would read as a comment, and [k] as
    // a header. An empty or blank name could not be found again by Get.
    const Assignment refused[] = {
        {"S", "k", "a\r\nb=c"},
        {"S", "k", "a\nb"},
        {"S", "k", "a\rb"},
        {"S", "k", "a\0b"s},
        {"S", "new", "line\nbreak"},
        {"S\r\nT", "k", "v"},
        {"S", "k\n", "v"},
        {"", "k", "v"},
        {"S", " ", "v"},
        {"S", "a=b", "v"},
        {"S", ";k", "v"},
        {"S", "[k]", "v"},
    };
    for (const Assignment& set : refused) {
        ProfileFile file(before);
        // A refusal must be complete: besides the false result, no byte may change, not even by a
        // section or key begun and left.
        EXPECT_FALSE(file.Set(set.section, set.key, set.value)) << set.section << "/" << set.key;
        EXPECT_EQ(file.FileBytes(), before) << set.section << "/" << set.key;
    }
    // The rule for values can also be asked without a file; a tab passes, as it does not end a
    // line.
    EXPECT_FALSE(ProfileFile::IsStorableValue("a\nb"));
    EXPECT_TRUE(ProfileFile::IsStorableValue("a\tb"));
}

TEST(ProfileFileWrite, Utf16FileStaysUtf16)
{
    // Right for ASCII alone, as the second byte is zero; the accented letters below are added as
    // bytes.
    auto utf16 = [](std::string_view ascii) {
        std::string out;
        for (char c : ascii) {
            out.push_back(c);
            out.push_back('\0');
        }
        return out;
    };
    ProfileFile file("\xFF\xFE"s + utf16("[S]\r\nk=old\r\n"));
    ASSERT_TRUE(file.Set("S", "k", "new"));
    ASSERT_TRUE(
        file.Set("S", "t", "caf\xe9"));  // Windows-1252 bytes become the text they stand for
    // Here the same letter comes as UTF-8, C3 A9, and ends up as the same unit, E9 00, as the
    // single byte above.
    ASSERT_TRUE(file.Set("T", "u", "caf\xc3\xa9"));
    // The suffix s keeps the zero byte of the accented letter; without it the literal would end
    // after E9.
    const std::string expected = "\xFF\xFE"s + utf16("[S]\r\nk=new\r\nt=caf") + "\xE9\x00"s +
                                 utf16("\r\n[T]\r\nu=caf") + "\xE9\x00"s + utf16("\r\n");
    EXPECT_EQ(file.FileBytes(), expected);
    // Get answers in UTF-8 for a UTF-16 file, so the one byte that was set comes back as two.
    EXPECT_EQ(file.Get("S", "t", ""), "caf\xc3\xa9");
}

}  // namespace

namespace {

TEST(ProfileFileWrite, MalformedUtf16KeepsTheBytesOfLinesNotChanged)
{
    auto utf16 = [](std::string_view ascii) {
        std::string out;
        for (char c : ascii) {
            out.push_back(c);
            out.push_back('\0');
        }
        return out;
    };
    // A high surrogate D800 and a low one DC00, both without a partner, and the valid pair D83D
    // DE00, low byte first. A lone surrogate has no valid UTF-8 form, so converting the text and
    // back would lose it.
    const std::string loneHigh = "\x00\xD8"s, loneLow = "\x00\xDC"s, pair = "\x3D\xD8\x00\xDE"s;
    // The "A" at the end is a single byte, half a unit, so the file has an odd length and its end
    // is no whole character either.
    const std::string before = "\xFF\xFE"s + utf16("; made on ") + loneHigh +
                               utf16("\r\n[S]\r\nk=old\r\nm=x") + loneLow + utf16("\r\np=") + pair +
                               utf16("\r\n") + "A";
    ProfileFile file(before);
    EXPECT_EQ(file.Get("S", "m", ""), "x\xEF\xBF\xBD") << "read as U+FFFD";
    EXPECT_EQ(file.Get("S", "p", ""), "\xF0\x9F\x98\x80");
    // The replacement character appears in the answer of Get alone; the stored bytes are still the
    // original ones.
    EXPECT_EQ(file.FileBytes(), before);

    // The value equals what Get returns, so the line is not rewritten; writing it would put a real
    // U+FFFD in place of the lone surrogate.
    ASSERT_TRUE(file.Set("S", "m", "x\xEF\xBF\xBD")) << "reads so already: left alone";
    ASSERT_TRUE(file.Set("S", "k", "new"));
    // Differs from the start in the value of k alone: the broken units in other lines and the odd
    // last byte remain.
    const std::string after = "\xFF\xFE"s + utf16("; made on ") + loneHigh +
                              utf16("\r\n[S]\r\nk=new\r\nm=x") + loneLow + utf16("\r\np=") + pair +
                              utf16("\r\n") + "A";
    EXPECT_EQ(file.FileBytes(), after);
}

TEST(ProfileFileWrite, RemoveTakesOutEveryLineOfTheKeyInTheSectionRead)
{
    // The first [G] holds the key twice, in different letter case; a second [G] and [H] hold it
    // too, and the last line has no line end.
    ProfileFile file("[G]\r\nk=1\r\na=2\r\nK=3\r\n[G]\r\nk=4\r\n[H]\r\nk=5");
    // Both lines go from the first [G]. If the second one stayed, the next lookup would bring back
    // an old value.
    file.Remove("g", "K");
    EXPECT_EQ(file.FileBytes(), "[G]\r\na=2\r\n[G]\r\nk=4\r\n[H]\r\nk=5");
    // The k=4 of the second [G] does not show through, because the lookup ends with the first
    // section of that name.
    EXPECT_EQ(file.Get("G", "k", "none"), "none");
    file.Remove("H", "k");
    // Removing from a section that does not exist changes nothing and creates nothing.
    file.Remove("missing", "k");
    EXPECT_EQ(file.FileBytes(), "[G]\r\na=2\r\n[G]\r\nk=4\r\n[H]\r\n");
    // The header stayed when its last key went, so the new key goes under it and no second [H] is
    // added.
    ASSERT_TRUE(file.Set("H", "n", "v"));
    EXPECT_EQ(file.FileBytes(), "[G]\r\na=2\r\n[G]\r\nk=4\r\n[H]\r\nn=v\r\n");
}

TEST(ProfileFileWrite, RemoveKeepsABlankLineThatFollowsALoneCr)
{
    // Without the key line between them, the CR of "a=1" and the LF of the blank line would read
    // back as one line end, and the blank line would be gone.
    ProfileFile file("[G]\ra=1\rk=2\n\n[H]\r");
    file.Remove("G", "k");
    // The line before the gap now ends in CR LF, so the bytes \r\n\n read as its line end and a
    // blank line.
    EXPECT_EQ(file.FileBytes(), "[G]\ra=1\r\n\n[H]\r");
    // The same happens one line up: without a=1 the CR of the header would meet that LF, so the
    // header's line end becomes CR LF too.
    file.Remove("G", "a");
    EXPECT_EQ(file.FileBytes(), "[G]\r\n\n[H]\r");
}

}  // namespace
