// The player's parameter template is catalogue text, written by whoever made the disc. Formatting
// it never reads an argument that is not there, never puts out a byte that was in neither the
// template nor the movie's path, puts the path in at most once, and stays within the limit.
//
// Input: the template, a NUL byte, the path (neither can hold a NUL in a catalogue). Without a
// NUL the whole input is the template and the path is a usual one.

#include "catalogue/LaunchText.h"
#include "system/DiscEncoding.h"
#include "tests/fuzz/FuzzSupport.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

std::array<bool, 256> BytesIn(std::string_view text)
{
    std::array<bool, 256> present{};
    for (char byte : text)
        present[static_cast<unsigned char>(byte)] = true;
    return present;
}

// A byte that the template does not hold, to stand in for the path where it goes in.
std::optional<char> MarkerFor(std::string_view paramTemplate)
{
    const std::array<bool, 256> present = BytesIn(paramTemplate);
    for (int byte = 1; byte < 256; ++byte) {
        if (!present[byte] && byte != '%' && byte != 's')
            return static_cast<char>(byte);
    }
    return std::nullopt;
}

std::size_t Count(std::string_view text, char byte)
{
    std::size_t n = 0;
    for (char c : text)
        n += c == byte;
    return n;
}

void CheckParams(std::string_view paramTemplate, std::string_view path)
{
    const std::string params = FormatParams(paramTemplate, path);
    FUZZ_REQUIRE(params.size() <= FormattedTextLimit);
    FUZZ_REQUIRE(params.size() <= paramTemplate.size() + path.size());

    const std::array<bool, 256> allowed = [&] {
        std::array<bool, 256> fromTemplate = BytesIn(paramTemplate);
        const std::array<bool, 256> fromPath = BytesIn(path);
        for (std::size_t i = 0; i < fromTemplate.size(); ++i)
            fromTemplate[i] = fromTemplate[i] || fromPath[i];
        return fromTemplate;
    }();
    for (char byte : params)
        FUZZ_REQUIRE(allowed[static_cast<unsigned char>(byte)]);

    // The path goes in at most once, where the marker goes in: the text with the real path is the
    // text with the marker and the marker replaced (as long as the limit cuts neither: a cut text
    // may have lost up to three more bytes, the start of a character that did not fit whole).
    if (const std::optional<char> marker = MarkerFor(paramTemplate)) {
        const std::string marked = FormatParams(paramTemplate, std::string_view(&*marker, 1));
        const std::size_t markers = Count(marked, *marker);
        FUZZ_REQUIRE(markers <= 1);
        if (marked.size() + path.size() + 3 < FormattedTextLimit) {
            std::string expected = marked;
            if (markers == 1)
                expected.replace(expected.find(*marker), 1, path);
            FUZZ_REQUIRE(params == expected);
        }
    }

    // The cut never splits a character of a UTF-8 text.
    if (IsValidUtf8(paramTemplate) && IsValidUtf8(path))
        FUZZ_REQUIRE(IsValidUtf8(params));

    // The arguments hold no more bytes than the text; with the marker for the path, the marker
    // lands in exactly one argument, whatever the path and the template around it.
    const std::vector<std::string> arguments = PlayerArguments(paramTemplate, path);
    std::size_t bytes = 0;
    for (const std::string& argument : arguments)
        bytes += argument.size();
    FUZZ_REQUIRE(bytes <= params.size());
    if (const std::optional<char> marker = MarkerFor(paramTemplate)) {
        const std::string_view markerPath(&*marker, 1);
        const std::string marked = FormatParams(paramTemplate, markerPath);
        std::size_t holding = 0;
        for (const std::string& argument : PlayerArguments(paramTemplate, markerPath))
            holding += Count(argument, *marker);
        FUZZ_REQUIRE(holding == Count(marked, *marker));
    }
}

void CheckLaunchError(std::string_view command, std::string_view params)
{
    const std::string error = FormatLaunchError(command, params);
    const std::string whole = std::string(command) + " " + std::string(params);
    FUZZ_REQUIRE(error.size() <= FormattedTextLimit);
    FUZZ_REQUIRE(whole.compare(0, error.size(), error) == 0);
    if (whole.size() <= FormattedTextLimit)
        FUZZ_REQUIRE(error == whole);
    else
        FUZZ_REQUIRE(error.size() + 4 > FormattedTextLimit);  // only a split character is dropped
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = bytes.find('\0');
    const std::string_view paramTemplate = bytes.substr(0, nul);
    const std::string_view path = nul == std::string_view::npos
                                      ? std::string_view("/media/disc/movies/lake.avi")
                                      : bytes.substr(nul + 1);
    CheckParams(paramTemplate, path);
    CheckLaunchError(path, paramTemplate);
    return 0;
}
