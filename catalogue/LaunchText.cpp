#include "catalogue/LaunchText.h"

#include "catalogue/DiscEncoding.h"

namespace {

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The platform's formatter stops after FormattedTextLimit bytes. A text that is UTF-8 is cut
// before the character that would not fit whole, so that it stays UTF-8 and shows as written.
std::string CutFormatted(std::string text)
{
    if (text.size() <= FormattedTextLimit)
        return text;
    std::size_t cut = FormattedTextLimit;
    if (IsValidUtf8(text)) {
        while (cut > 0 && IsUtf8Continuation(text[cut]))
            --cut;
    }
    text.resize(cut);
    return text;
}

}  // namespace

std::string FormatParams(std::string_view paramTemplate, std::string_view path)
{
    std::string text;
    text.reserve(paramTemplate.size() + path.size());
    bool pathUsed = false;
    for (std::size_t i = 0; i < paramTemplate.size(); ++i) {
        const char c = paramTemplate[i];
        const char next = i + 1 < paramTemplate.size() ? paramTemplate[i + 1] : '\0';
        if (c == '%' && next == '%') {
            text.push_back('%');
            ++i;
        } else if (c == '%' && next == 's' && !pathUsed) {
            text.append(path);
            pathUsed = true;
            ++i;
        } else {
            // Any other conversion would read an argument that is not there: keep it as text.
            text.push_back(c);
        }
    }
    return CutFormatted(std::move(text));
}

std::string FormatLaunchError(std::string_view command, std::string_view params)
{
    std::string text;
    text.reserve(command.size() + 1 + params.size());
    text.append(command);
    text.push_back(' ');
    text.append(params);
    return CutFormatted(std::move(text));
}
