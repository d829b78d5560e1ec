#pragma once
// Windows: paths and errors of the wide-character file API. The program's paths are bytes, like
// every catalogue string: UTF-8 where valid, else Windows-1252, the same reading as on screen.

#include <string>
#include <string_view>
#include <system_error>

std::wstring WidePath(std::string_view path);

// A path the system gave (the current folder, say) as UTF-8 bytes, which WidePath reads back
// unchanged.
std::string Utf8Path(std::wstring_view path);

// A Windows error (GetLastError) as the errno value the other systems give for the same failure,
// so that a reason reads the same everywhere.
int ErrnoOf(unsigned long error);
std::error_code WindowsError(unsigned long error);
