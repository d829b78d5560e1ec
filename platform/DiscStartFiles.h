#pragma once
// The files in a disc's root that start the disc for its viewers, described once: what each is,
// who makes it, how the check knows it, and the mode it gets on the disc. Init, the check, the
// image and the README's table of the disc's root go by this table.

#include "catalogue/DiscPage.h"
#include "platform/DiscPrograms.h"
#include "platform/InitDiscFolder.h"
#include "platform/LinuxAutorun.h"

// The mode a start file gets on the disc.
enum class StartFileMode {
    AsFolder,  // executable when the folder's file is, read-only otherwise
    Runnable,  // executable whatever the folder says: a Linux desktop starts it
    ReadOnly,  // never executable: a document
};

struct DiscStartFile {
    const char* name;       // in the disc's root
    const char* kind;       // what it is
    const char* madeBy;     // who makes or copies it
    const char* checkedBy;  // how the check recognises it
    StartFileMode mode;     // its mode in the image
    const char* build;      // for a program Init copies: the make target that builds it
};

// clang-format off
// One row a start file; the page's folder is a row of its own.
inline constexpr DiscStartFile DiscStartFiles[] = {
    {AutorunFileName, "Windows autorun file", "Init writes it",
     "its [AutoRun] open= names launcher.exe", StartFileMode::AsFolder, ""},
    {WindowsProgramName, "the Windows program", "Init copies it from this computer",
     "it is there (any letter case)", StartFileMode::AsFolder, "windows"},
    {LinuxAutorunFileName, "Linux desktops' autorun file", "Init writes it unless one is there",
     "a #! line and a line that runs launcher-linux", StartFileMode::Runnable, ""},
    {LinuxProgramName, "the disc's Linux program", "Init copies it from this computer",
     "an x86-64 ELF program", StartFileMode::Runnable, "linux-disc"},
    {DiscPageFileName, "the disc's web page", "Save writes it (Init when there is none)",
     "the same bytes as the catalogue makes now", StartFileMode::ReadOnly, ""},
    {DiscPageFolderName, "the web page's folder", "Save writes it with the page",
     "each file the same as the program's own", StartFileMode::ReadOnly, ""},
};
// clang-format on

// The row of a start file by its name in the disc's root, as Linux reads it (letter case
// included); nothing for another file.
inline const DiscStartFile* FindStartFile(std::string_view name)
{
    for (const DiscStartFile& file : DiscStartFiles) {
        if (name == file.name)
            return &file;
    }
    return nullptr;
}
