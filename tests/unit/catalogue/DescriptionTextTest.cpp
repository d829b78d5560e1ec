// A description's way into the one line of the file and back.

#include "catalogue/DescriptionText.h"

#include <gtest/gtest.h>

namespace {

// CR LF and a lone LF are both stored as backslash and n, while a lone CR is dropped. Doubling
// each backslash keeps a typed "\n" apart from a real line break.
TEST(DescriptionText, EscapesLineBreaksAndBackslashes)
{
    struct Case {
        std::string_view text, stored;
    };
    const Case cases[] = {
        {"first line\r\nsecond line", "first line\\nsecond line"},
        {"lone LF\nhere", "lone LF\\nhere"},
        {"lone CR\rhere", "lone CRhere"},
        {"C:\\new\\disc", "C:\\\\new\\\\disc"},
        {"ends in \\", "ends in \\\\"},
        {"\\n typed", "\\\\n typed"},
        {"\r\n\r\n", "\\n\\n"},
        {"", ""},
        {"caf\xe9 \xe2\x98\x95", "caf\xe9 \xe2\x98\x95"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeDescription(c.text), c.stored) << c.text;
}

TEST(DescriptionText, ReadsStoredForms)
{
    struct Case {
        std::string_view stored, text;
    };
    // Stored text is read from left to right in pairs: of three backslashes and an n, the first
    // two give one backslash and the rest a line break. An unknown pair such as \x vanishes whole.
    const Case cases[] = {
        {"first line\\nsecond line", "first line\r\nsecond line"},
        {"a\\\\b", "a\\b"},
        {"C:\\new", "C:\r\new"},     // written by hand: backslash-n is a line break
        {"ends in \\", "ends in "},  // a lone backslash at the end ends the text
        {"drop \\N and \\x here", "drop  and  here"},
        {"\\\\\\n", "\\\r\n"},
        {"\\\\\\", "\\"},
        {"\\", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeDescription(c.stored), c.text) << c.stored;
}

TEST(DescriptionText, EveryTypedTextReadsBackExactly)
{
    // Breaks are all CR LF here, as only these survive the way back: a lone LF would return as CR
    // LF.
    const std::string_view texts[] = {
        "plain",
        "two\r\nlines",
        "C:\\movies\\new.avi\r\nand \\n typed as text",
        "\\",
        "\\\\",
        "ends with a break\r\n",
        "\r\n\r\nblank lines\r\n\r\n",
        "trailing backslash\\",
        "quotes \"and\" 'marks'",
    };
    for (std::string_view text : texts) {
        const std::string stored = EscapeDescription(text);
        // A raw CR or LF would break the one line the description is stored in.
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_EQ(UnescapeDescription(stored), text) << text;
    }
}

}  // namespace
