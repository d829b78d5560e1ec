// What Get reads from a profile file: the rows of Windows' reading behaviour, with their vectors.

#include "catalogue/ProfileFile.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Checks how a ProfileFile built from bytes answers Get, row by row in tables. A lookup trims and
// compares the names, takes the first matching section and the first matching key in it, then
// trims the value, drops one pair of matching quotes and cuts the result at MaxValueLength. When
// nothing is found, the default comes back without its trailing spaces. Rows that expect a miss
// use a default that differs from the stored text, so a wrong hit shows. The final test checks
// that a file nobody has edited gives back its bytes unchanged.
struct ReadCase {
    const char* what;
    std::string file;
    std::string section;
    std::string key;
    std::string defaultValue;
    std::string expected;
};

std::string Utf16Le(std::string_view ascii)
{
    std::string out;
    // A zero after the byte makes a little-endian UTF-16 unit, which is right for ASCII alone;
    // other characters are spelled out as bytes in the rows.
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

TEST(ProfileFileRead, FollowsWindows)
{
    const std::string canon = "[Global]\r\nName=Disc\r\n";
    // Nine values share one section. Blanks outside the quotes go first, then one pair of equal
    // quotes: g loses both, i keeps the blanks inside its pair, and d loses the outer pair but
    // keeps the quote in the middle. The values of c, f and h have no matching pair and stay as
    // they are.
    const std::string quotes =
        "[S]\r\na=\"quoted value\"\r\nb='single'\r\nc=\"unbalanced\r\nd=\"x\"y\"\r\ne=\"\"\r\n"
        "f=\"\r\ng= \"sp\" \r\nh=\"mixed'\r\ni=\" inner \"\r\n";
    // [s] has the same name as [S] in another letter case. Its key b exists nowhere else, so
    // asking for b shows that the search ends with the first section instead of going on after a
    // miss.
    const std::string duplicates = "[S]\r\na=1\r\na=2\r\n[T]\r\nt=1\r\n[s]\r\na=3\r\nb=4\r\n";
    // Literals that contain a NUL carry the suffix s, since a plain char pointer would end there.
    // The UTF-8 mark is not skipped: it becomes part of the first line, so a header there no
    // longer starts with [ and opens no section, while on a blank line it does no harm. UTF-16
    // text is converted: the unit E9 00 is returned as C3 A9, and the pair D83D DE00 as the four
    // bytes F0 9F 98 80. The rows with 300 and 600 letters place a line end far from the start of
    // its line.
    const ReadCase cases[] = {
        // Names match without regard to ASCII case; other bytes must match exactly.
        {"case of names", canon, "global", "NAME", "dflt", "Disc"},
        {"section name as the reader asks", "[Section2]\r\nTitle=two\r\n", "SECTION2", "Title", "",
         "two"},
        {"no folding beyond ASCII", "[S]\r\n\xe9=lower\r\n", "S", "\xc9", "dflt", "dflt"},
        {"same byte beyond ASCII", "[S]\r\n\xe9=lower\r\n", "S", "\xe9", "dflt", "lower"},
        // Blanks around names and values.
        {"blanks around", "[ Global ]\r\n  Name  =  Disc Title  \r\n", "Global", "Name", "",
         "Disc Title"},
        {"blanks in the arguments", "[ Global ]\r\n  Name  =  Disc Title  \r\n", " Global ",
         " Name ", "", "Disc Title"},
        {"tabs around", "[S]\r\n\tk\t=\tv\t\r\n", "S", "k", "", "v"},
        {"inner blank of a key", "[S]\r\nk 2 = spaced key\r\n", "S", "k 2", "", "spaced key"},
        {"inner blanks must match", "[S]\r\nk 2 = spaced key\r\n", "S", "k  2", "dflt", "dflt"},
        // Section headers.
        {"text after ]", "[A]junk\r\nk=a\r\n", "A", "k", "", "a"},
        {"last ] closes", "[C]]\r\nk=c\r\n", "C]", "k", "", "c"},
        {"blanks around a header", "  [D]  \r\nk=d\r\n", "D", "k", "", "d"},
        {"[ without ] is no header", "[A]\r\na=1\r\n[B\r\nb=2\r\n", "A", "b", "", "2"},
        {"[ without ] names no section", "[A]\r\na=1\r\n[B\r\nb=2\r\n", "B", "b", "dflt", "dflt"},
        {"keys before the first header", "pre=0\r\n[S]\r\nk=v\r\n", "S", "pre", "dflt", "dflt"},
        // Quotes.
        {"double quotes", quotes, "S", "a", "", "quoted value"},
        {"single quotes", quotes, "S", "b", "", "single"},
        {"unbalanced quote", quotes, "S", "c", "", "\"unbalanced"},
        {"only the outer pair", quotes, "S", "d", "", "x\"y"},
        {"empty quotes", quotes, "S", "e", "dflt", ""},
        {"lone quote", quotes, "S", "f", "", "\""},
        {"quotes inside blanks", quotes, "S", "g", "", "sp"},
        {"mixed quotes", quotes, "S", "h", "", "\"mixed'"},
        {"blanks inside quotes kept", quotes, "S", "i", "", " inner "},
        // Comments.
        {"; later in a line is text", "[S]\r\nk=v ; not a comment\r\n", "S", "k", "",
         "v ; not a comment"},
        {"# is no comment", "[S]\r\n#hash=h\r\n", "S", "#hash", "", "h"},
        {"; line is no key", "[S]\r\n;k=commented\r\n", "S", "k", "dflt", "dflt"},
        {"indented ; line is no key", "[S]\r\n  ;k=commented\r\n", "S", "k", "dflt", "dflt"},
        {"a comment line is not a header", "[S]\r\n;[T]\r\nk=s\r\n", "S", "k", "", "s"},
        // Repeats: the first section, and the first key in it, win.
        {"first key wins", duplicates, "S", "a", "", "1"},
        {"later duplicate section unseen", duplicates, "S", "b", "dflt", "dflt"},
        // Lines and values.
        {"line without =", "[S]\r\nnoequals\r\nk=v\r\n", "S", "noequals", "dflt", "dflt"},
        {"empty value", "[S]\r\nempty=\r\nblank=   \r\n", "S", "empty", "dflt", ""},
        {"blank value", "[S]\r\nempty=\r\nblank=   \r\n", "S", "blank", "dflt", ""},
        {"missing key", "[S]\r\nempty=\r\n", "S", "missing", "dflt", "dflt"},
        {"value after the first =", "[S]\r\nk=a=b;c\r\n", "S", "k", "", "a=b;c"},
        {"address as value", "[S]\r\nurl=http://x/?a=1&b=2\r\n", "S", "url", "",
         "http://x/?a=1&b=2"},
        {"NUL ends a line's content", "[S]\r\na=1\0junk\r\n"s, "S", "a", "", "1"},
        {"bytes above 0x7F unchanged", "[S]\r\nraw=\x80\x81\x8d\x8f\x90\x9d\xa0\xff\r\n", "S",
         "raw", "", "\x80\x81\x8d\x8f\x90\x9d\xa0\xff"},
        {"UTF-8 unchanged", "[S]\r\nutf8=caf\xc3\xa9 \xe2\x98\x95\r\n", "S", "utf8", "",
         "caf\xc3\xa9 \xe2\x98\x95"},
        // Line ends.
        {"CR only", "[S]\rk=v\rk2=v2\r", "S", "k2", "", "v2"},
        {"LF only", "[S]\nk=v\nk2=v2\n", "S", "k2", "", "v2"},
        {"mixed line ends", "[S]\nk=v\r\nk2=v2\rk3=v3", "S", "k3", "", "v3"},
        {"no final line end", "[S]\r\nk=v", "S", "k", "", "v"},
        {"empty lines between", "[S]\r\n\r\n\n\rk=v\r\n", "S", "k", "", "v"},
        // Lines longer than the stretch the reader looks ahead for a line end at once.
        {"long line ending in CR", "[S]\rk=" + std::string(600, 'x') + "\rk2=v2\r", "S", "k", "",
         std::string(600, 'x')},
        {"long line ending in LF", "[S]\nk=" + std::string(600, 'x') + "\nk2=v2\n", "S", "k2", "",
         "v2"},
        {"CR far after an LF", "[S]\nk=v\n" + std::string(300, 'y') + "\rk2=v2", "S", "k", "", "v"},
        {"CR far after an LF, the line after", "[S]\nk=v\n" + std::string(300, 'y') + "\rk2=v2",
         "S", "k2", "", "v2"},
        // Defaults: trailing spaces go, nothing else.
        {"missing section", canon, "Other", "Name", "dflt", "dflt"},
        {"trailing spaces of the default", canon, "Other", "k", "dflt   ", "dflt"},
        {"leading spaces of the default", canon, "Other", "k", "  dflt", "  dflt"},
        {"trailing tab of the default", canon, "Other", "k", "dflt\t", "dflt\t"},
        {"inner space of the default", canon, "Other", "k", "a b  ", "a b"},
        {"default of spaces", canon, "Other", "k", "   ", ""},
        {"empty file", "", "Global", "Entries", "0 ", "0"},
        // Byte-order marks, as Windows reads them.
        {"UTF-8 mark hides a first-line header", "\xEF\xBB\xBF[Global]\r\nEntries=2\r\n", "Global",
         "Entries", "0", "0"},
        {"UTF-8 mark on a blank first line", "\xEF\xBB\xBF\r\n[Global]\r\nEntries=2\r\n", "Global",
         "Entries", "0", "2"},
        {"UTF-16LE file", "\xFF\xFE"s + Utf16Le("[Global]\r\nEntries=2\r\n"), "global", "entries",
         "0", "2"},
        {"UTF-16LE text read as UTF-8",
         "\xFF\xFE"s + Utf16Le("[S]\r\nk=caf") + "\xE9\x00"s + Utf16Le("\r\n"), "S", "k", "",
         "caf\xc3\xa9"},
        {"UTF-16LE mark alone", "\xFF\xFE", "S", "k", "dflt", "dflt"},
        {"UTF-16LE surrogate pair, one character",
         "\xFF\xFE"s + Utf16Le("[S]\r\nk=") + "\x3D\xD8\x00\xDE"s + Utf16Le("!\r\n"), "S", "k", "",
         "\xF0\x9F\x98\x80!"},
    };
    for (const ReadCase& c : cases) {
        // Const is enough, since Get does not change the object.
        const ProfileFile file(c.file);
        EXPECT_EQ(file.Get(c.section, c.key, c.defaultValue), c.expected) << c.what;
    }
}

TEST(ProfileFileRead, ValuesAreCutAfter8191Bytes)
{
    struct Case {
        const char* what;
        std::string stored;
        std::string expected;
    };
    const std::string limit(ProfileFile::MaxValueLength, 'x');
    // The cut comes last. A quoted value of 8191 bytes takes 8193 in the file and comes back
    // whole, because blanks and quotes are removed before the length counts; with yz added inside
    // the quotes, those two letters are lost.
    const Case cases[] = {
        {"9000 bytes", std::string(9000, 'x'), limit},
        {"exactly 8191", limit, limit},
        {"8192", limit + "y", limit},
        {"the cut applies to the unquoted value", '"' + limit + '"', limit},
        {"quoted and too long", '"' + limit + "yz\"", limit},
        {"blanks do not count", "   " + limit + "   ", limit},
    };
    for (const Case& c : cases) {
        const ProfileFile file("[S]\r\nk=" + c.stored + "\r\n");
        const std::string value = file.Get("S", "k", "");
        // The sizes are compared as well, which gives a short failure line beside the one with
        // thousands of letters.
        EXPECT_EQ(value.size(), c.expected.size()) << c.what;
        EXPECT_EQ(value, c.expected) << c.what;
    }
    // An empty profile has no section to find, so the answer is the default of 9000 letters, cut
    // to 8191.
    EXPECT_EQ(ProfileFile().Get("S", "k", std::string(9000, 'd')),
              std::string(ProfileFile::MaxValueLength, 'd'))
        << "the default is cut the same way";
}

TEST(ProfileFileRead, EmptyNamesFindNothing)
{
    // The file does contain an empty key and an empty section name, so a plain comparison would
    // find them; Get must treat an empty name as a miss.
    const ProfileFile file("=noname\r\n[S]\r\n=empty key\r\n[]\r\nk=v\r\n");
    EXPECT_EQ(file.Get("", "k", "dflt"), "dflt");
    EXPECT_EQ(file.Get("S", "", "dflt"), "dflt");
    // Names are trimmed before they are looked up, so two blanks count as no name.
    EXPECT_EQ(file.Get("S", "  ", "dflt"), "dflt");
}

TEST(ProfileFileRead, UnchangedFileGivesBackItsBytes)
{
    // These hold what rebuilding the file from its parsed names and values would lose: a missing
    // final line end, a byte-order mark, blanks around names, quotes, text after a header, mixed
    // line ends and a NUL.
    const std::string odd[] = {
        "",
        "no line end",
        "\xEF\xBB\xBF[Global]\r\nEntries=2",
        "; c\r\n\r\n  [ S ] x\r\n k = \"v\" \r\n\r\n\r\n",
        "[S]\rk=1\r\n\nz\0y\r"s,
        "\xFF\xFE"s + Utf16Le("[S]\r\nk=v\r\n"),
    };
    for (const std::string& bytes : odd)
        EXPECT_EQ(ProfileFile(bytes).FileBytes(), bytes);
}

}  // namespace
