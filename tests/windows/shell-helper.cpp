// What the Windows tests ask of the system under Wine that a script cannot do by itself:
//   shell-helper shortcut LINK TARGET   makes LINK a shell shortcut (.lnk) that starts TARGET
//   shell-helper box-text CAPTION       waits (30 s at most) for a message box of that caption,
//                                       writes its text (UTF-8) and closes it with its OK button;
//                                       ends with 1 when no such box came

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h, shlobj.h and objbase.h need windows.h first
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int MakeShortcut(const wchar_t* link, const wchar_t* target)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    IShellLinkW* shortcut = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&shortcut));
    IPersistFile* file = nullptr;
    if (SUCCEEDED(result))
        result = shortcut->SetPath(target);
    if (SUCCEEDED(result))
        result = shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(result))
        result = file->Save(link, TRUE);
    if (file)
        file->Release();
    if (shortcut)
        shortcut->Release();
    CoUninitialize();
    return SUCCEEDED(result) ? 0 : 1;
}

struct BoxSearch {
    const wchar_t* caption;
    HWND found = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<BoxSearch*>(data);
    wchar_t windowClass[16] = {};
    GetClassNameW(window, windowClass, 16);
    if (IsWindowVisible(window) && std::wstring(windowClass) == L"#32770" &&
        TextOf(window) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The message's text: the box's static control that holds text (the other one is the icon's).
BOOL CALLBACK CollectText(HWND child, LPARAM data)
{
    wchar_t childClass[16] = {};
    GetClassNameW(child, childClass, 16);
    if (std::wstring(childClass) == L"Static") {
        const std::wstring text = TextOf(child);
        if (!text.empty())
            *reinterpret_cast<std::wstring*>(data) += text;
    }
    return TRUE;
}

int BoxText(const wchar_t* caption)
{
    BoxSearch search{caption};
    const ULONGLONG deadline = GetTickCount64() + 30'000;
    while (!search.found && GetTickCount64() < deadline) {
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(100);
    }
    if (!search.found)
        return 1;
    std::wstring text;
    EnumChildWindows(search.found, CollectText, reinterpret_cast<LPARAM>(&text));
    const std::string utf8 = Utf8(text) + "\n";
    _setmode(_fileno(stdout), _O_BINARY);  // the text's own line ends
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    PostMessageW(search.found, WM_COMMAND, IDOK, 0);
    return 0;
}

}  // namespace

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count == 4 && std::wstring(arguments[1]) == L"shortcut")
        return MakeShortcut(arguments[2], arguments[3]);
    if (count == 3 && std::wstring(arguments[1]) == L"box-text")
        return BoxText(arguments[2]);
    std::fputs("usage: shell-helper shortcut LINK TARGET | box-text CAPTION\n", stderr);
    return 2;
}
