/*
 * Converts a description between its in-memory lines and its stored single line, one byte at a
 * time.
 */
#include "catalogue/DescriptionText.h"

std::string EscapeDescription(std::string_view text)
{
    std::string stored;
    // The extra eighth leaves room for escapes: 80 bytes reserve 90, and a text needing more still
    // grows.
    stored.reserve(text.size() + text.size() / 8);
    for (char byte : text) {
        switch (byte) {
            case '\r':
                break;
            case '\n':
                stored += "\\n";
                break;
            case '\\':
                stored += "\\\\";
                break;
            default:
                stored.push_back(byte);
        }
    }
    return stored;
}

std::string UnescapeDescription(std::string_view stored)
{
    std::string text;
    text.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '\\') {
            text.push_back(stored[i]);
            continue;
        }
        if (i + 1 == stored.size())
            break;
        // Taking both bytes of the pair here keeps a doubled backslash followed by n from reading
        // as a line break.
        const char next = stored[++i];
        if (next == 'n')
            text += "\r\n";
        else if (next == '\\')
            text.push_back('\\');
    }
    return text;
}
