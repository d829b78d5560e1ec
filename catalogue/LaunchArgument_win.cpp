#include "catalogue/LaunchArgument.h"

namespace {

// Whether the template's "%s" (the one the formatter fills) stands between double quotes.
bool PathQuotedInTemplate(std::string_view paramTemplate)
{
    bool quoted = false;
    for (std::size_t i = 0; i < paramTemplate.size(); ++i) {
        const char next = i + 1 < paramTemplate.size() ? paramTemplate[i + 1] : '\0';
        if (paramTemplate[i] == '%' && next == '%')
            ++i;
        else if (paramTemplate[i] == '%' && next == 's')
            return quoted;
        else if (paramTemplate[i] == '"')
            quoted = !quoted;
    }
    return false;
}

}  // namespace

std::string PathForParams(std::string_view paramTemplate, std::string_view path)
{
    if (path.find_first_of(" \t") == std::string_view::npos || PathQuotedInTemplate(paramTemplate))
        return std::string(path);
    // Programs split their command line as CommandLineToArgvW does: backslashes right before a
    // quote are halved, so those at the end of the path are doubled before the closing quote.
    std::size_t trailing = 0;
    while (trailing < path.size() && path[path.size() - 1 - trailing] == '\\')
        ++trailing;
    return "\"" + std::string(path) + std::string(trailing, '\\') + "\"";
}
