// Catalogue bytes as text and back: UTF-8 where the bytes are UTF-8, Windows-1252 otherwise.

#include "system/DiscEncoding.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Strictness matters because validity decides how bytes are read: whatever passes here is taken as
// UTF-8, and the rest as Windows-1252.
TEST(DiscText, StrictUtf8)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    };
    // The refused rows sit close to accepted ones. C0 AF, E0 80 AF and F0 80 80 AF all spell 2F,
    // the slash, in more bytes than it needs. ED A0 80 would be the surrogate U+D800. F4 8F BF BF
    // is U+10FFFF, the last code point, and F4 90 80 80 is one past it.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII", "plain text", true},
        {"two bytes", "caf\xc3\xa9", true},
        {"three bytes", "\xe2\x82\xac", true},
        {"four bytes", "\xf0\x9f\x8e\xac", true},
        {"largest", "\xf4\x8f\xbf\xbf", true},
        {"NUL", "a\0b"s, true},
        {"Windows-1252", "caf\xe9", false},
        {"lone continuation", "\x80", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three", "\xe0\x80\xaf", false},
        {"overlong four", "\xf0\x80\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"cut sequence", "\xe2\x82", false},
        {"F5 lead", "\xf5\x80\x80\x80", false},
        {"FF", "\xff", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.what;
}

TEST(DiscText, BytesAsText)
{
    struct Case {
        const char* what;
        std::string bytes, text;
    };
    // The choice is made once for the whole string. In C3 A9 E9 the first two bytes alone would be
    // one letter, but the lone E9 makes the string invalid, so each byte becomes a character of
    // its own. Bytes without a Windows-1252 character, such as 81, become U+0081, so nothing is
    // lost.
    const Case cases[] = {
        {"UTF-8 as it is", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"Windows-1252 letter", "caf\xe9", "caf\xc3\xa9"},
        {"euro sign", "\x80", "\xe2\x82\xac"},
        {"quotes", "\x93q\x94", "\xe2\x80\x9cq\xe2\x80\x9d"},
        {"undefined bytes keep their values", "\x81\x8d\x8f\x90\x9d",
         "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
        {"Y diaeresis and y diaeresis", "\x9f\xff", "\xc5\xb8\xc3\xbf"},
        {"one bad byte makes the whole string 1252", "\xc3\xa9 \xe9", "\xc3\x83\xc2\xa9 \xc3\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiscBytesToUtf8(c.bytes), c.text) << c.what;
}

TEST(DiscText, TextAsBytes)
{
    struct Case {
        const char* what;
        std::string text, bytes;
    };
    // Windows-1252 is used only if each character has a byte there and the result would not be
    // read as UTF-8. The last row is such a text: its two characters would become C3 A9, which
    // reads back as a single letter, so it stays in UTF-8.
    const Case cases[] = {
        {"ASCII unchanged", "Title 1", "Title 1"},
        {"Windows-1252 where it can", "caf\xc3\xa9", "caf\xe9"},
        {"euro sign", "\xe2\x82\xac", "\x80"},
        {"UTF-8 where a character has no byte", "caf\xc3\xa9 \xe2\x98\x95",
         "caf\xc3\xa9 \xe2\x98\x95"},
        {"UTF-8 where the bytes would read as UTF-8", "\xc3\x83\xc2\xa9", "\xc3\x83\xc2\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToDiscBytes(c.text), c.bytes) << c.what;
}

TEST(DiscText, EveryTextRoundTrips)
{
    std::vector<std::string> texts = {
        "",
        "plain",
        "caf\xc3\xa9",
        "\xe2\x82\xac 5",
        "\xc3\x83\xc2\xa9",
        "\xc2\x81\xc2\x9d",
        "\xf0\x9f\x8e\xac film",
        "\xc3\xa9\xe2\x98\x95",
        "a\0b"s,
    };
    // Every pair of code points from the Windows-1252 range and beyond.
    const char32_t points[] = {0x41, 0x81, 0xA0, 0xC3, 0xA9, 0xE9, 0xFF, 0x20AC, 0x2603, 0x1F3AC};
    // Ten points give 100 ordered pairs, 109 texts with those above. The pair C3, A9 is one whose
    // Windows-1252 bytes form valid UTF-8.
    for (char32_t a : points) {
        for (char32_t b : points) {
            std::string text;
            for (char32_t p : {a, b}) {
                // Encoded by hand, so the expected text does not depend on the code under test.
                // The limits are where one, two and three bytes end. 0x20AC takes the three-byte
                // branch: 2 gives E2, the middle six bits 2 give 82, and the last six 2C give AC.
                if (p < 0x80) {
                    text.push_back(static_cast<char>(p));
                } else if (p < 0x800) {
                    text.push_back(static_cast<char>(0xC0 | (p >> 6)));
                    text.push_back(static_cast<char>(0x80 | (p & 0x3F)));
                } else if (p < 0x10000) {
                    text.push_back(static_cast<char>(0xE0 | (p >> 12)));
                    text.push_back(static_cast<char>(0x80 | ((p >> 6) & 0x3F)));
                    text.push_back(static_cast<char>(0x80 | (p & 0x3F)));
                } else {
                    text.push_back(static_cast<char>(0xF0 | (p >> 18)));
                    text.push_back(static_cast<char>(0x80 | ((p >> 12) & 0x3F)));
                    text.push_back(static_cast<char>(0x80 | ((p >> 6) & 0x3F)));
                    text.push_back(static_cast<char>(0x80 | (p & 0x3F)));
                }
            }
            texts.push_back(text);
        }
    }
    for (const std::string& text : texts) {
        // A round trip is asked only of valid UTF-8, so a wrongly built text stops the test here.
        ASSERT_TRUE(IsValidUtf8(text));
        EXPECT_EQ(DiscBytesToUtf8(Utf8ToDiscBytes(text)), text);
    }
}

TEST(DiscText, Windows1252BytesComeBackAsTheSameBytes)
{
    // A catalogue written on Windows keeps its code page when the author edits it here.
    int checked = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; b += 5) {
            const std::string bytes{'x', static_cast<char>(a), static_cast<char>(b)};
            const std::string text = DiscBytesToUtf8(bytes);
            ASSERT_TRUE(IsValidUtf8(text));
            // Bytes that are already UTF-8 need not come back the same: "x", C3, A0 reads as x and
            // one letter, which is then written as the single byte E0.
            if (IsValidUtf8(bytes))
                continue;
            ++checked;
            EXPECT_EQ(Utf8ToDiscBytes(text), bytes);
        }
    }
    // Guards against a loop that skips everything. Of the 256 times 52 strings, 13312 in all, 3718
    // are valid UTF-8, which leaves 9594 to be checked.
    EXPECT_GT(checked, 5000);
}

}  // namespace
