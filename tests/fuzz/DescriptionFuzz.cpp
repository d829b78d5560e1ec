// Description escaping: every text with CR LF line breaks reads back exactly as written, the
// stored form is one line, and any stored line (hand-written ones included) unescapes to such a
// text.

#include "catalogue/DescriptionText.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

namespace {

// The text with every line break made CR LF: what the description box hands over.
std::string WithCrLfBreaks(std::string_view bytes)
{
    std::string text;
    for (char byte : bytes) {
        if (byte == '\n')
            text += "\r\n";
        else if (byte != '\r')
            text.push_back(byte);
    }
    return text;
}

bool OnlyCrLfBreaks(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

bool OneLine(std::string_view stored)
{
    return stored.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string text = WithCrLfBreaks(bytes);
    const std::string stored = EscapeDescription(text);
    FUZZ_REQUIRE(OneLine(stored));
    FUZZ_REQUIRE(UnescapeDescription(stored) == text);

    // The input as a stored line of a catalogue (a line of the file never holds CR or LF).
    if (OneLine(bytes)) {
        const std::string read = UnescapeDescription(bytes);
        FUZZ_REQUIRE(OnlyCrLfBreaks(read));
        FUZZ_REQUIRE(read.size() <= bytes.size());
        FUZZ_REQUIRE(UnescapeDescription(EscapeDescription(read)) == read);
    }
    return 0;
}
