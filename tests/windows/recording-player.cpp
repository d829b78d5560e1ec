// A stand-in video player for the Windows end-to-end test: writes each argument it was started
// with on a line of its own (UTF-8), then its working folder, to played.txt in that folder.
// The arguments are split by the system's own rules (CommandLineToArgvW), as a player's are.

#include <cstdio>
#include <string>

#include <windows.h>
// shellapi.h needs windows.h first
#include <shellapi.h>

namespace {
std::string Utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}
}  // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string record;
    for (int i = 1; i < count; ++i)
        record += Utf8(arguments[i]) + "\n";
    wchar_t folder[32768];
    GetCurrentDirectoryW(32768, folder);
    record += Utf8(folder) + "\n";

    FILE* out = _wfopen(L"played.txt.part", L"wb");
    if (out == nullptr)
        return 1;
    const bool written = std::fwrite(record.data(), 1, record.size(), out) == record.size();
    if (std::fclose(out) != 0 || !written)
        return 1;
    // Whole or not at all: the test reads the file as soon as it appears.
    return MoveFileExW(L"played.txt.part", L"played.txt", MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
