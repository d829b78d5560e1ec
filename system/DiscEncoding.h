#pragma once
// Catalogue strings are bytes. They are shown as UTF-8 where the bytes are valid UTF-8, and as
// Windows-1252 otherwise (the five bytes that code page leaves undefined map to the code points
// of the same value), so a catalogue written on Windows shows its accented letters.

#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view bytes);

// The bytes as UTF-8 text, decoded as described above.
std::string DiscBytesToUtf8(std::string_view bytes);

// Text the author typed, as bytes for the catalogue: Windows-1252 where every character has a
// byte there (what Windows itself reads), UTF-8 otherwise. Either way DiscBytesToUtf8 gives the
// text back unchanged.
std::string Utf8ToDiscBytes(std::string_view utf8);
