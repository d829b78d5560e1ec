#include "check/DiscCheck.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/DiscPage.h"
#include "catalogue/LaunchText.h"
#include "catalogue/ProfileFile.h"
#include "check/ImageLayout.h"
#include "check/ImageLeftover.h"
#include "check/ImageLimits.h"
#include "check/LayoutMiscount.h"
#include "platform/DesignFont.h"
#include "platform/DiscPageFiles.h"
#include "platform/DiscPath.h"
#include "platform/DiscPrograms.h"
#include "platform/DiscStartFiles.h"
#include "platform/DiscText.h"
#include "platform/DrawnCover.h"
#include "platform/InitDiscFolder.h"
#include "platform/JpegPicture.h"
#include "platform/ProgramRoute.h"
#include "system/AtomicFile.h"
#include "system/CurrentDir.h"
#include "system/DiscEncoding.h"
#include "system/FileLinks.h"
#include "system/FileStatus.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace {

// Titles in a subject are cut as the loader's messages cut them: a subject names the movie, it
// does not quote it.
std::string MovieSubject(std::size_t index, const CEntry& entry)
{
    return "movie " + std::to_string(index + 1) + " \"" + ShownTitle(entry.Title) + "\"";
}

std::string CodecSubject(std::size_t index, const Codec& codec)
{
    return "codec " + std::to_string(index + 1) + " \"" + ShownTitle(codec.Name) + "\"";
}

// The catalogue's own spelling of a path, for the author to find it there.
std::string Shown(std::string_view discPath) { return DiscBytesToUtf8(discPath); }

Problem& Add(DiscCheck& check, Severity severity, std::string what, std::string subject,
             std::string text)
{
    return check.problems.emplace_back(
        Problem{severity, std::move(what), std::move(subject), std::move(text), -1, std::string()});
}

// The problems added since first concern the movie at index, or the Global key.
void Concern(DiscCheck& check, std::size_t first, int movie, const std::string& setting)
{
    for (std::size_t p = first; p < check.problems.size(); ++p) {
        check.problems[p].movie = movie;
        check.problems[p].setting = setting;
    }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether a path relative to the disc's root climbs out of it with "..".
bool LeavesDisc(std::string_view path)
{
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string_view component = path.substr(start, end - start);
        if (component == "..") {
            if (--depth < 0)
                return true;
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return false;
}

bool IsAbsolute(std::string_view path)
{
    if (!path.empty() && IsSeparator(path[0]))
        return true;
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// The components of a path as the catalogue writes it or as this system does (backslashes on
// Windows): both separators count.
std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find_first_of("\\/", start);
        components.push_back(path.substr(start, end - start));
        if (end == std::string::npos)
            return components;
        start = end + 1;
    }
}

struct Lookup {
    FileKind kind = FileKind::Missing;
    std::string path;    // the real path, found the way the launcher finds it
    std::string reason;  // Unreadable: why
    bool caseDiffers = false;
};

// The path as the disc holds it. A symbolic link to a folder goes on the disc as a folder of its
// own, so "lnk\.." on the disc is the folder lnk lies in, where this system would take the folder
// the link leads to's parent: such a ".." is taken away with the link's name before the lookup.
std::string AsOnDisc(std::string_view discPath)
{
    const std::vector<std::string> components = Components(std::string(discPath));
    std::vector<std::string> kept;
    std::vector<bool> keptIsLink;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        if (component == ".." && !kept.empty() && keptIsLink.back()) {
            kept.pop_back();
            keptIsLink.pop_back();
            continue;
        }
        kept.push_back(component);
        bool link = false;
        if (i + 1 < components.size() && component != "." && component != ".." &&
            !component.empty()) {
            std::string sofar;
            for (std::size_t k = 0; k < kept.size(); ++k)
                sofar += (k ? "/" : "") + kept[k];
            const std::string real = ResolveDiscPath(sofar);
            link = EntryStatusOf(real).kind == FileKind::Link &&
                   StatusOf(real).kind == FileKind::Folder;
        }
        keptIsLink.push_back(link);
    }
    std::string joined;
    for (std::size_t k = 0; k < kept.size(); ++k)
        joined += (k ? "/" : "") + kept[k];
    return joined;
}

// Finds a path of disc content as the launcher does on the disc. With keepFolderCase the first
// component (the fixed folder "images\" and the like, which Init creates as "Images") may differ
// in letter case without a note.
Lookup LookUp(std::string_view writtenPath, bool keepFolderCase)
{
    const std::string discPath = AsOnDisc(writtenPath);
    Lookup found;
    found.path = ResolveDiscPath(discPath);
    const FileStatus status = StatusOf(found.path);
    found.kind = status.kind;
    if (status.kind == FileKind::Unreadable)
        found.reason = status.error.message();
    if (status.kind == FileKind::Missing || status.kind == FileKind::Unreadable)
        return found;

    const std::vector<std::string> asWritten = Components(std::string(discPath));
    const std::vector<std::string> asFound = Components(found.path);
    for (std::size_t i = keepFolderCase ? 1 : 0; i < asWritten.size() && i < asFound.size(); ++i) {
        if (DiscBytesToUtf8(asWritten[i]) != DiscBytesToUtf8(asFound[i]))
            found.caseDiffers = true;
    }
    return found;
}

// A path found in the folder as the folder spells it: relative, '/' between the components, no "."
// and no "..".
std::string InFolder(const std::string& path)
{
    std::vector<std::string> kept;
    for (const std::string& component : Components(path)) {
        if (component == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (!component.empty() && component != ".") {
            kept.push_back(component);
        }
    }
    std::string joined;
    for (const std::string& component : kept)
        joined += (joined.empty() ? "" : "/") + component;
    return joined;
}

void Need(DiscCheck& check, const std::string& path)
{
    const std::string inFolder = InFolder(path);
    if (!inFolder.empty() &&
        std::find(check.needed.begin(), check.needed.end(), inFolder) == check.needed.end())
        check.needed.push_back(inFolder);
}

// The checks every file the catalogue names goes through: where it leads, whether it is there,
// and whether it is a file. Returns the lookup when there is a file to look into further.
struct FileRole {
    const char* what;    // "cover", "video", "installer", "player": the start of each kind
    const char* called;  // how a sentence names it
};

bool CheckNamedFile(DiscCheck& check, const FileRole& role, const std::string& subject,
                    const std::string& discPath, bool keepFolderCase, Lookup& found)
{
    const std::string what = role.what;
    const std::string named = std::string(role.called) + " " + Shown(discPath);
    if (LeavesDisc(discPath)) {
        Add(check, Severity::Error, what + "-outside", subject,
            named + " leads out of the disc folder: it is not on the disc");
        return false;
    }
    found = LookUp(discPath, keepFolderCase);
    Need(check, found.path);
    switch (found.kind) {
        case FileKind::Missing:
            if (EntryStatusOf(found.path).kind == FileKind::Link) {
                Add(check, Severity::Error, what + "-missing", subject,
                    named + " is a symbolic link to " + Shown(LinkTarget(found.path)) +
                        ", which is not there");
            } else {
                Add(check, Severity::Error, what + "-missing", subject, named + " is missing");
            }
            return false;
        case FileKind::Unreadable:
            Add(check, Severity::Error, what + "-unreadable", subject,
                named + " cannot be read: " + found.reason);
            return false;
        case FileKind::Folder:
            Add(check, Severity::Error, what + "-not-file", subject, named + " is a folder");
            return false;
        case FileKind::Other:
        case FileKind::Link:  // never: the lookup follows links
            Add(check, Severity::Error, what + "-not-file", subject,
                named + " is not a file (a pipe, a device or a socket)");
            return false;
        case FileKind::File:
            break;
    }
    if (const std::error_code error = WhyNotReadable(found.path)) {
        Add(check, Severity::Error, what + "-unreadable", subject,
            named + " cannot be read: " + error.message());
        return false;
    }
    if (found.caseDiffers) {
        Add(check, Severity::Warning, what + "-case", subject,
            named + " is found only by ignoring letter case, as " + Shown(found.path) +
                ": this launcher finds it, other programs may not");
    }
    return true;
}

// The catalogue file as loading read it: what makes the menu empty, and counts it reads otherwise
// than they look.
void CheckCatalogueFile(DiscCheck& check, const CatalogueReading& reading)
{
    const std::string subject = "catalogue";
    const FileStatus status = StatusOf(CatalogueFileName);
    check.catalogueExists = status.kind != FileKind::Missing && status.kind != FileKind::Unreadable;
    if (status.kind == FileKind::Missing) {
        Add(check, Severity::Error, "catalogue-missing", subject,
            "pelmo.ini is missing: the menu is empty");
        return;
    }
    if (status.kind == FileKind::Unreadable) {
        Add(check, Severity::Error, "catalogue-unreadable", subject,
            "pelmo.ini cannot be read: " + status.error.message() + ": the menu is empty");
        return;
    }
    if (status.kind == FileKind::Folder) {
        Add(check, Severity::Error, "catalogue-not-file", subject,
            "pelmo.ini is a folder: the menu is empty");
        return;
    }
    if (status.kind != FileKind::File) {
        Add(check, Severity::Error, "catalogue-not-file", subject,
            "pelmo.ini is not a file (a pipe, a device or a socket): the menu is empty");
        return;
    }
    Need(check, CatalogueFileName);
    if (reading.error == std::errc::file_too_large) {
        Add(check, Severity::Error, "catalogue-too-large", subject,
            TooLargeText(CatalogueFileName, reading.size) + ": the menu is empty");
        return;
    }
    if (!reading.read) {
        Add(check, Severity::Error, "catalogue-unreadable", subject,
            "pelmo.ini cannot be read: " + reading.error.message() + ": the menu is empty");
        return;
    }
    if (!reading.globalKeys && reading.byteOrderMark) {
        Add(check, Severity::Error, "catalogue-byte-order-mark", subject,
            "pelmo.ini begins with a UTF-8 byte-order mark, which hides its first section "
            "[Global]: the menu is empty. Save it as UTF-8 without BOM (or as ANSI)");
        return;
    }
    if (!reading.globalKeys) {
        Add(check, Severity::Error, "catalogue-no-global", subject,
            "pelmo.ini has no [Global] section with Entries, Command, Params or Codecs: the menu "
            "is empty");
        return;
    }
    for (const auto& [key, count] :
         {std::pair{"Entries", &reading.entries}, std::pair{"Codecs", &reading.codecs}}) {
        if (!count->digits) {
            Add(check, Severity::Error, std::string("catalogue-not-number"), subject,
                std::string("Global -> ") + key + " is \"" + Shown(count->text) +
                    "\", not a number: the launcher reads 0" +
                    (std::string(key) == "Entries" ? ", the menu shows no movie"
                                                   : ", no codec button is shown"))
                .setting = key;
        }
    }
    if (reading.codecs.value > static_cast<std::int32_t>(MaxCodecs)) {
        Add(check, Severity::Warning, "codecs-count", subject,
            "Global -> Codecs is " + std::to_string(reading.codecs.value) + ": only the first " +
                std::to_string(MaxCodecs) + " codec buttons are shown")
            .setting = "Codecs";
    }
}

void CheckPlayer(DiscCheck& check)
{
    const Catalogue& catalogue = check.catalogue;
    if (catalogue.Entries.empty())
        return;
    const std::string& command = catalogue.Command;
    const std::string subject = "player";
    // The launch's own rule: which program a click starts, and whether the movie reaches it.
    const PlayerStart start = RoutePlayer(command, catalogue.Params, "movie");
    if (start.viewersOwn)
        return;  // each viewer's own player for the movie's kind of file: nothing to miss
    const std::size_t first = check.problems.size();
    bool program = true;
    if (IsWebAddress(command)) {
        program = false;
        Add(check, Severity::Warning, "player-web-address", subject,
            "player " + Shown(command) +
                " is a web address, not a program: a click opens it in the viewer's browser, "
                "without the movie");
    } else if (IsAbsolute(command)) {
        Add(check, Severity::Warning, "player-absolute", subject,
            "player " + Shown(command) +
                " is a path on this machine, not on the disc: the viewer's machine may not have "
                "it");
    } else if (command.find_first_of("\\/") != std::string::npos) {
        Lookup found;
        if (CheckNamedFile(check, {"player", "player"}, subject, command, false, found) &&
            !IsWindowsProgramName(command) &&
            RouteShellOpen(command).way == ShellOpenWay::OpenWithDesktop) {
            program = false;
            Add(check, Severity::Warning, "player-document", subject,
                "player " + Shown(command) +
                    " is a document, not a program: a click opens it with the viewer's program "
                    "for its kind of file, without the movie");
        }
    } else if (RouteShellOpen(command).way == ShellOpenWay::NotFound) {
        Add(check, Severity::Warning, "player-not-installed", subject,
            "player " + Shown(command) +
                " is not installed here: the viewer's machine must have it");
    }
    Concern(check, first, -1, "Command");
    if (program && !start.takesMovie) {
        Add(check, Severity::Warning, "template-no-movie", subject,
            "the player's template \"" + Shown(catalogue.Params) +
                "\" gives no movie (the movie's place is a single %s; %%s is a percent and an "
                "s): the player starts without the movie")
            .setting = "Params";
    }
}

// A title wider than its button shows only its beginning and an ellipsis. Measured in the design's
// font where the program has a font database (an application object of Qt Gui).
void CheckTitleWidth(DiscCheck& check, const std::string& subject, const CEntry& entry)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QFontMetrics metrics(MovieTitleFont());
    if (metrics.horizontalAdvance(DiscText(entry.Title)) > MovieTitleRoom(MovieButtonWidth))
        Add(check, Severity::Warning, "title-too-wide", subject,
            "the title is wider than its button: the button shows its beginning and an ellipsis");
}

void CheckMovie(DiscCheck& check, std::size_t index, const CEntry& entry)
{
    const std::string subject = MovieSubject(index, entry);
    CheckTitleWidth(check, subject, entry);
    if (entry.Picture.empty()) {
        // The launcher shows no failure for it: a movie may have no cover.
        Add(check, Severity::Warning, "cover-none", subject,
            "no cover picture: the cover area stays black");
    } else {
        const std::string path = JoinPath(ImagesPrefix, entry.Picture);
        Lookup found;
        if (CheckNamedFile(check, {"cover", "cover"}, subject, path, true, found)) {
            JpegPicture picture;
            if (!picture.LoadFile(found.path, CoverAreaSize)) {
                const QSize announced = picture.AnnouncedSize();
                if (!announced.isEmpty() &&
                    !JpegPicture::PlausibleSize(announced.width(), announced.height())) {
                    Add(check, Severity::Error, "cover-too-large", subject,
                        "cover " + Shown(path) + " is " + std::to_string(announced.width()) +
                            " by " + std::to_string(announced.height()) +
                            " pixels, more than the launcher loads");
                } else {
                    Add(check, Severity::Error, "cover-undecodable", subject,
                        "cover " + Shown(path) +
                            " does not load: not a JPEG picture, or damaged or cut off");
                }
            }
        }
    }
    if (entry.Video.empty()) {
        Add(check, Severity::Error, "video-none", subject,
            "no video: a click shows \"No video specified\"");
    } else {
        Lookup found;
        CheckNamedFile(check, {"video", "video"}, subject, JoinPath(MoviesPrefix, entry.Video),
                       true, found);
        if (IsPlayerUnset(check.catalogue.Command) && IsRunByWindowsShell(entry.Video)) {
            Add(check, Severity::Error, "video-program", subject,
                "video " + Shown(JoinPath(MoviesPrefix, entry.Video)) +
                    " is named like a program: the viewer's own player opens no such file, a "
                    "click shows \"Error excuting\"");
        }
    }
}

void CheckCodec(DiscCheck& check, std::size_t index, const Codec& codec)
{
    const std::string subject = CodecSubject(index, codec);
    if (codec.Executable.empty()) {
        Add(check, Severity::Error, "installer-none", subject,
            "no installer: a click shows \"Error excuting\"");
        return;
    }
    Lookup found;
    CheckNamedFile(check, {"installer", "installer"}, subject,
                   JoinPath(CodecsPrefix, codec.Executable), true, found);
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The program an autorun "open=" line starts: its first word, quotes and a leading ".\" dropped.
std::string AutorunProgram(std::string value)
{
    if (!value.empty() && value[0] == '"') {
        const std::size_t end = value.find('"', 1);
        value = value.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else {
        value = value.substr(0, value.find_first_of(" \t"));
    }
    while (value.size() > 1 && (value[0] == '.' || IsSeparator(value[0])) &&
           (IsSeparator(value[0]) || IsSeparator(value[1])))
        value.erase(0, 1);
    return value;
}

// Windows starts the program autorun.inf names when the disc is inserted.
void CheckAutorun(DiscCheck& check)
{
    const Lookup autorun = LookUp(AutorunFileName, false);
    if (autorun.kind != FileKind::File) {
        Add(check, Severity::Warning, "autorun-missing", AutorunFileName,
            std::string(AutorunFileName) +
                " is missing: the disc does not start the launcher by itself on Windows (Init "
                "writes it)");
        return;
    }
    Need(check, autorun.path);
    const FileContents contents = ReadWholeFile(autorun.path, MaxCatalogueBytes);
    if (contents.error == std::errc::file_too_large) {
        Add(check, Severity::Warning, "autorun-too-large", AutorunFileName,
            TooLargeText(autorun.path, contents.size) +
                ": Windows does not start the launcher from it");
    }
    const std::string program =
        AutorunProgram(ProfileFile(contents.bytes).Get("AutoRun", "open", ""));
    if (!SameIgnoringCase(program, WindowsProgramName)) {
        Add(check, Severity::Warning, "autorun-other-program", AutorunFileName,
            std::string(AutorunFileName) + " starts \"" + Shown(program) + "\", not " +
                WindowsProgramName + ": inserting the disc does not start the launcher");
    }
}

void CheckWindowsProgram(DiscCheck& check)
{
    if (const Lookup program = LookUp(WindowsProgramName, false); program.kind == FileKind::File) {
        Need(check, program.path);
    } else {
        Add(check, Severity::Error, "launcher-missing", WindowsProgramName,
            std::string(WindowsProgramName) +
                " is not in the folder: the disc cannot start the launcher on Windows");
    }
}

// Whether text, a shell script, runs program: a first line "#!" and a line that is not a comment
// naming it.
bool ScriptRuns(const std::string& text, std::string_view program)
{
    if (!text.starts_with("#!"))
        return false;
    std::size_t start = text.find('\n');
    while (start != std::string::npos) {
        ++start;
        const std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start,
                              (end == std::string::npos ? text.size() : end) - start);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (!line.starts_with('#') && line.find(program) != std::string_view::npos)
            return true;
        start = end;
    }
    return false;
}

// Whether the file's first bytes make it a 64-bit little-endian ELF program for x86-64.
bool IsX8664Program(const std::string& path)
{
    const std::string header = BytesAt(path, 0, 20);
    return header.size() == 20 && header.starts_with("\177ELF") && header[4] == 2 &&
           header[5] == 1 && header[18] == 62 && header[19] == 0;
}

// What a Linux viewer gets when the disc's own start is missing: without autorun.sh inserting the
// disc starts nothing; where launcher-linux cannot run, autorun.sh starts an installed launcher,
// or else opens the disc's web page.
std::string LinuxFallbackText(std::string_view name)
{
    if (name == LinuxAutorunFileName)
        return "inserting the disc starts nothing on Linux; a viewer opens the disc and starts " +
               std::string(LinuxProgramName);
    return "Linux viewers get an installed launcher if they have one, else the disc's web page \"" +
           std::string(DiscPageFileName) +
           "\" in their browser, which plays only what browsers play";
}

// Linux desktops start autorun.sh, which runs the Linux program beside it: both there, and
// executable whatever the folder says. Linux reads the names as they are spelled, letter case
// included. Whether it is there, as a file the disc keeps.
bool CheckLinuxStartFile(DiscCheck& check, const char* name)
{
    const FileStatus status = StatusOf(name);
    if (status.kind == FileKind::Missing) {
        Add(check, Severity::Warning, "linux-start-missing", name,
            std::string(name) + " is not in the folder: " + LinuxFallbackText(name) +
                " (Init puts it there)");
        return false;
    }
    if (status.kind != FileKind::File) {
        Add(check, Severity::Error, "linux-start-not-file", name,
            std::string(name) + " is not a file: Linux viewers cannot start the launcher");
        return false;
    }
    Need(check, name);
    if (!status.runnable) {
        Add(check, Severity::Error, "linux-start-not-runnable", name,
            std::string(name) +
                " is not executable: Linux desktops do not start it (Init makes it so)");
    }
    return true;
}

void CheckLinuxAutorun(DiscCheck& check)
{
    if (!CheckLinuxStartFile(check, LinuxAutorunFileName))
        return;
    const FileContents contents = ReadWholeFile(LinuxAutorunFileName, MaxCatalogueBytes);
    if (!ScriptRuns(contents.bytes, LinuxProgramName)) {
        Add(check, Severity::Error, "linux-autorun-other-program", LinuxAutorunFileName,
            std::string(LinuxAutorunFileName) + " does not start " + LinuxProgramName +
                ": inserting the disc does not start the launcher on Linux");
    }
}

void CheckLinuxProgram(DiscCheck& check)
{
    if (CheckLinuxStartFile(check, LinuxProgramName) && !IsX8664Program(LinuxProgramName)) {
        Add(check, Severity::Error, "linux-program-wrong", LinuxProgramName,
            std::string(LinuxProgramName) +
                " is not an x86-64 Linux program: " + LinuxFallbackText(LinuxProgramName));
    }
}

// The web page, for viewers whose computers run neither program: there, and the same as the
// catalogue makes it now, its folder's files too (only the page is named when it is missing).
bool PageExpected(const DiscCheck& check)
{
    return check.catalogueExists && LookUp(DiscPageFileName, false).kind != FileKind::Missing;
}

// The page's files as the catalogue makes them now, the page itself or its folder's.
void CheckPageFiles(DiscCheck& check, bool folder)
{
    for (const DiscPageFile& file : DiscPageFiles(std::string(), check.catalogue)) {
        if ((file.path != DiscPageFileName) != folder)
            continue;
        Need(check, file.path);
        const FileContents contents = ReadWholeFile(file.path, file.bytes.size() + 1);
        if (!contents.exists) {
            Add(check, Severity::Error, "page-out-of-date", file.path,
                Shown(file.path) +
                    " is missing: the web page shows no proper menu (Save writes it)");
        } else if (contents.error || contents.bytes != file.bytes) {
            Add(check, Severity::Error, "page-out-of-date", file.path,
                Shown(file.path) +
                    " is not what the catalogue makes now: a browser shows another menu than the "
                    "launcher (Save writes it anew)");
        }
    }
}

void CheckPage(DiscCheck& check)
{
    if (PageExpected(check)) {
        CheckPageFiles(check, false);
    } else if (check.catalogueExists) {
        Add(check, Severity::Warning, "page-missing", DiscPageFileName,
            std::string(DiscPageFileName) +
                " is missing: viewers whose computers run neither disc program get no menu in "
                "their browser (Save writes it)");
    }
}

void CheckPageFolder(DiscCheck& check)
{
    if (PageExpected(check))
        CheckPageFiles(check, true);
}

// How the check knows each of the disc's start files: one function a row of their table.
struct StartFileCheck {
    std::string_view name;
    void (*check)(DiscCheck&);
};
constexpr StartFileCheck StartFileChecks[] = {
    {AutorunFileName, CheckAutorun},
    {WindowsProgramName, CheckWindowsProgram},
    {LinuxAutorunFileName, CheckLinuxAutorun},
    {LinuxProgramName, CheckLinuxProgram},
    {DiscPageFileName, CheckPage},
    {DiscPageFolderName, CheckPageFolder},
};
static_assert(std::ranges::all_of(DiscStartFiles,
                                  [](const DiscStartFile& file) {
                                      return std::ranges::count(StartFileChecks, file.name,
                                                                &StartFileCheck::name) == 1;
                                  }),
              "each start file has its check, and only one");

// The start files in the table's order.
void CheckStartFiles(DiscCheck& check)
{
    for (const DiscStartFile& file : DiscStartFiles) {
        for (const StartFileCheck& known : StartFileChecks) {
            if (known.name == file.name)
                known.check(check);
        }
    }
}

// Whether the catalogue needs path (relative to the folder, '/' between components): one of its
// files, or a folder on the way to one.
bool IsNeeded(const DiscCheck& check, const std::string& path)
{
    return std::any_of(check.needed.begin(), check.needed.end(), [&path](const std::string& need) {
        return need == path ||
               (need.size() > path.size() && need.starts_with(path) && need[path.size()] == '/');
    });
}

// A problem of a name or a file of the folder: an error when the catalogue needs it (a viewer
// meets it), a warning otherwise.
void AddFound(DiscCheck& check, const std::string& path, std::string what, std::string text)
{
    Add(check, IsNeeded(check, path) ? Severity::Error : Severity::Warning, std::move(what), path,
        std::move(text));
}

// Whether Windows takes the name for a device, whatever its extension: CON, PRN, AUX, NUL, the
// console's CONIN$ and CONOUT$, and COM and LPT with a digit, superscript ¹ ² ³ and 0 included.
bool IsWindowsDeviceName(const std::string& name)
{
    std::string stem = name.substr(0, name.find('.'));
    for (char& c : stem)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
        stem == "CONOUT$")
        return true;
    if (!stem.starts_with("COM") && !stem.starts_with("LPT"))
        return false;
    const std::string_view digit = std::string_view(stem).substr(3);
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
           digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// Windows programs not made for long paths open none of more than 259 characters, the drive's
// "D:\" included; Joliet's longer paths hold them, the viewer's player may not.
constexpr std::size_t WindowsPathUnits = 259;

// The UTF-16 units of a path of the folder on a Windows drive, "D:\" included.
std::size_t WindowsPathUnitsOf(const std::string& path)
{
    std::size_t units = 3;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Said once, of the first too long path on the way: what lies below it is too long as well.
void CheckPathLength(DiscCheck& check, const std::string& folder, const std::string& path)
{
    if (!IsValidUtf8(path) || WindowsPathUnitsOf(folder) > WindowsPathUnits)
        return;
    const std::size_t units = WindowsPathUnitsOf(path);
    if (units > WindowsPathUnits) {
        Add(check, Severity::Warning, "path-too-long", path,
            "the path is " + std::to_string(units) +
                " characters long on a Windows drive (\"D:\\\" included): Windows programs not "
                "made for longer paths open at most 259, a player may not open it there");
    }
}

// Name rules of the discs' file systems and of Windows, which reads the Joliet names.
void CheckName(DiscCheck& check, const std::string& name, const std::string& path)
{
    if (!IsValidUtf8(name)) {
        AddFound(check, path, "name-not-utf8",
                 "the name is not UTF-8 text: other systems show it garbled");
    } else {
        std::size_t units = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const auto byte = static_cast<unsigned char>(name[i]);
            if ((byte & 0xC0) != 0x80)
                units += byte >= 0xF0 ? 2 : 1;
        }
        if (units > JolietNameUnits) {
            AddFound(check, path, "name-too-long",
                     "the name is " + std::to_string(units) +
                         " UTF-16 units long, more than the 103 Joliet holds: Windows sees it cut");
        }
    }
    // Joliet holds every character Windows allows in a name but the version separator.
    if (name.find(';') != std::string::npos) {
        AddFound(check, path, "name-joliet",
                 "the name holds \";\", which Joliet cannot hold: Windows sees \"_\" in its "
                 "place");
    }
    const auto refused = std::find_if(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || std::strchr("<>:\"\\|?*", c) != nullptr;
    });
    if (refused != name.end()) {
        const auto byte = static_cast<unsigned char>(*refused);
        char shown[8];
        std::snprintf(shown, sizeof shown, byte < 0x20 ? "\\x%02X" : "%c", byte);
        AddFound(
            check, path, "name-refused",
            std::string("the name holds \"") + shown + "\", which Windows refuses in file names");
    } else if (name.back() == '.' || name.back() == ' ') {
        AddFound(check, path, "name-refused",
                 "the name ends in a dot or a blank, which Windows drops");
    } else if (IsWindowsDeviceName(name)) {
        AddFound(check, path, "name-refused",
                 "the name is a device name on Windows: the file cannot be opened there");
    }
}

// Two names of one folder that differ only in letter case are one name on Windows, which shows
// one of the two files.
void CheckCaseTwins(DiscCheck& check, const std::string& folder,
                    const std::vector<std::string>& names)
{
    std::map<QString, std::string> seen;
    for (const std::string& name : names) {
        const QString folded =
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
        const auto [first, added] = seen.emplace(folded, name);
        if (added)
            continue;
        const std::string path = folder.empty() ? name : folder + "/" + name;
        const std::string other = folder.empty() ? first->second : folder + "/" + first->second;
        Add(check,
            IsNeeded(check, path) || IsNeeded(check, other) ? Severity::Error : Severity::Warning,
            "name-case-twin", path,
            "the name differs from " + Shown(first->second) +
                " only in letter case: Windows sees one name and shows only one of the two");
    }
}

// The image's size beside its files, as libisofs 1.5.4 lays it out for the image writer: the
// system area, the volume descriptors, four path tables and the Rock Ridge extension record come to
// 31 sectors; each folder has a directory in the ISO 9660 tree (which holds the Rock Ridge names
// too) and one in the Joliet tree, of a sector at least, and its entries in the path tables. An
// entry's records: about 180 bytes of fixed fields, its Rock Ridge name and its Joliet name (two
// bytes a character); a little more than they take, so that a disc shown to fit does.
constexpr std::uint64_t ImageBytesBesideRecords = 31 * ImageSector;
constexpr std::uint64_t FolderBytes = 2 * ImageSector + 64;

std::uint64_t RecordBytes(const std::string& name)
{
    return 180 + name.size() + 2 * std::min(name.size(), JolietNameUnits);
}

struct Walk {
    std::string root;  // the disc folder, canonical
    std::uint64_t roundedBytes = 0;
    std::uint64_t recordBytes = 0;  // the entries' directory records in the image's trees
    std::uint64_t folders = 1;
    bool fileTooLarge = false;           // one file alone is more than an image holds
    std::vector<std::string> ancestors;  // the folders being walked, links resolved
    // What each folder puts into the image, by its path ("" for the disc folder), in walk order.
    std::vector<std::pair<std::string, std::vector<LayoutEntry>>> imaged;
};

// Whether path, made canonical, lies in the folder root or below it.
bool LiesIn(const std::string& root, const std::string& path)
{
    return path == root || (path.size() > root.size() && path.starts_with(root) &&
                            (IsSeparator(path[root.size()]) || IsSeparator(root.back())));
}

// A link can bring onto the disc what its owner keeps to himself (a password file, a private key
// folder): the disc gives it to everyone who gets a copy.
void CheckPrivateTarget(DiscCheck& check, const std::string& path, const std::string& leads,
                        const FileStatus& status, const Walk& walk)
{
    if (!status.ownerOnly || LiesIn(walk.root, CanonicalPath(path)))
        return;
    Add(check, Severity::Warning, "link-private", path,
        leads + (status.kind == FileKind::Folder ? ", a folder" : ", a file") +
            " outside the disc folder that only its owner (and group) may read: on the disc, "
            "everyone reads "
            "it");
}

// A symbolic link goes on the disc as what it leads to, when that is a file or a folder; the
// image writer follows the same rule. Returns what the link leads to, or a Missing status when it
// stays off the disc.
FileStatus FollowLink(DiscCheck& check, const std::string& path, const Walk& walk)
{
    const std::string target = LinkTarget(path);
    const std::string leads = "a symbolic link to " + Shown(target);
    FileStatus status = StatusOf(path);
    switch (status.kind) {
        case FileKind::File:
            break;
        case FileKind::Folder:
            if (std::find(walk.ancestors.begin(), walk.ancestors.end(), CanonicalPath(path)) !=
                walk.ancestors.end()) {
                AddFound(check, path, "link-loop",
                         leads + ", a folder it lies in: a loop, left off the disc");
                return {};
            }
            break;
        case FileKind::Missing:
            AddFound(check, path, "link-dangling",
                     leads + ", which is not there: left off the disc");
            return {};
        case FileKind::Unreadable:
            AddFound(check, path, "link-unreadable",
                     leads + " that cannot be followed (" + status.error.message() +
                         "): left off the disc");
            return {};
        case FileKind::Other:
        case FileKind::Link:
            AddFound(check, path, "link-not-file",
                     leads + ", a pipe, a device or a socket: left off the disc");
            return {};
    }
    CheckPrivateTarget(check, path, leads, status, walk);
    check.links.push_back({path, target});
    return status;
}

// The image writer reads every file of the folder, needed or not, and writes no image when one
// of them cannot be read: an error whatever the catalogue needs.
void CheckFileReadable(DiscCheck& check, const std::string& path)
{
    if (const std::error_code error = WhyNotReadable(path)) {
        Add(check, Severity::Error, "file-unreadable", path,
            "the file cannot be read: " + error.message() + ": no image can be written");
    }
}

// An entry the system refuses to tell about (its folder can be listed, not searched): the image
// writer cannot tell about it either.
void CheckUnreadableEntry(DiscCheck& check, const std::string& path, const FileStatus& status)
{
    Add(check, Severity::Error, "file-unreadable", path,
        "the entry cannot be read: " + status.error.message() + ": no image can be written");
}

void WalkFolder(DiscCheck& check, const std::string& folder, Walk& walk)
{
    FolderListing listing = ListFolder(folder);
    if (listing.error) {
        // The image writer reads every folder it is given and stops at one it cannot read.
        Add(check, Severity::Error, "folder-unreadable", folder.empty() ? "." : folder,
            "the folder cannot be read: " + listing.error.message() + ": no image can be written");
        return;
    }
    std::vector<std::string>& names = listing.names;
    std::sort(names.begin(), names.end());
    CheckCaseTwins(check, folder, names);
    const std::size_t imaged = walk.imaged.size();
    walk.imaged.emplace_back(folder, std::vector<LayoutEntry>());

    for (const std::string& name : names) {
        const std::string path = folder.empty() ? name : folder + "/" + name;
        FileStatus status = EntryStatusOf(path);
        if (status.kind == FileKind::Link)
            status = FollowLink(check, path, walk);
        if (status.kind == FileKind::Missing)
            continue;
        if (status.kind == FileKind::Unreadable) {
            CheckUnreadableEntry(check, path, status);
            continue;
        }
        if (status.kind == FileKind::File && !IsNeeded(check, path) &&
            IsImageLeftover(name, path, status.size)) {
            Add(check, Severity::Warning, "image-leftover", path,
                "a disc image or what an image run left (" + std::to_string(status.size) +
                    " bytes): left off the disc");
            continue;
        }
        walk.recordBytes += RecordBytes(name);
        CheckName(check, name, path);
        CheckPathLength(check, folder, path);
        if (status.kind == FileKind::Folder || status.kind == FileKind::File) {
            walk.imaged[imaged].second.push_back({name, status.kind == FileKind::Folder,
                                                  status.kind == FileKind::File ? status.size : 0});
        }
        if (status.kind == FileKind::Folder) {
            ++walk.folders;
            walk.ancestors.push_back(CanonicalPath(path));
            WalkFolder(check, path, walk);
            walk.ancestors.pop_back();
        } else if (status.kind == FileKind::File) {
            const std::uint64_t size = status.size;
            check.fileBytes += size;
            ++check.fileCount;
            walk.roundedBytes += (size + ImageSector - 1) / ImageSector * ImageSector;
            CheckFileReadable(check, path);
            if (size > LargestImage) {
                walk.fileTooLarge = true;
                Add(check, Severity::Error, "file-too-large", path,
                    "the file is " + ShownSize(size) +
                        ": an ISO 9660 image holds less than 8 TiB (8.8 TB), so no disc image "
                        "can hold it");
            } else if (size > LargestLevel2File) {
                Add(check, Severity::Warning, "file-over-4gib", path,
                    "the file is " + ShownSize(size) +
                        ", over 4 GiB: its disc needs ISO level 3, which some older systems "
                        "cannot read");
            }
        } else {
            Add(check, Severity::Warning, "not-a-file", path,
                "a pipe, a device or a socket: it cannot go on a disc");
        }
    }
}

void CheckFolder(DiscCheck& check)
{
    Walk walk;
    walk.root = CanonicalPath("");
    // The folder and every folder it lies in: a link to any of them (to "/", to the home folder)
    // would put the disc inside itself.
    for (std::string folder = CanonicalPath(""); !folder.empty();) {
        walk.ancestors.push_back(folder);
        const std::size_t slash = folder.find_last_of("/\\");
        if (slash == std::string::npos || folder.size() == 1)
            break;
        folder = slash == 0 ? folder.substr(0, 1) : folder.substr(0, slash);
    }
    WalkFolder(check, std::string(), walk);
    // Where the image writer is built, the library itself tells whether it miscounts; the
    // foresight below then names the folders. Without it, the foresight alone tells.
    const LayoutTrial trial = walk.fileTooLarge ? LayoutTrial{} : TryImageLayout(".", check.needed);
    bool named = false;
    for (const auto& [folder, entries] : walk.imaged) {
        const std::optional<LayoutMiscount> miscount =
            PredictLayoutMiscount(entries, folder.empty());
        if (!miscount || (trial.tried && !trial.miscount))
            continue;
        named = true;
        const std::string fit = std::to_string(miscount->longestFit);
        Add(check, Severity::Error, "image-library-layout", folder.empty() ? "." : folder,
            "the image library (libisofs 1.5.4) miscounts the layout of the folder's " +
                std::to_string(miscount->longNames) + " names of over " + fit +
                " bytes and so writes no image, a fault of the library and not of the folder: "
                "shortening a few of these names to " +
                fit +
                " bytes or less, or moving a few of them into another folder, sidesteps it (the "
                "check tells when)");
    }
    if (trial.miscount && !named) {
        Add(check, Severity::Error, "image-library-layout", ".",
            "the image library (libisofs 1.5.4) miscounts the layout of the image and so writes "
            "no image, a fault of the library and not of the folder, which names of over about "
            "110 bytes set off: shortening a few of them, or moving a few into another folder, "
            "sidesteps it (the check tells when)");
    }
    const std::uint64_t bytes =
        ImageBytesBesideRecords + walk.roundedBytes + walk.recordBytes + walk.folders * FolderBytes;
    check.imageBytes = (bytes + ImageSector - 1) / ImageSector * ImageSector;
    check.fits = MediaFitting(check.imageBytes);
    if (check.imageBytes > LargestImage && !walk.fileTooLarge) {
        Add(check, Severity::Error, "image-too-large", "disc",
            "about " + ShownSize(check.imageBytes) +
                ": an ISO 9660 image holds less than 8 TiB (8.8 TB), so no disc image can hold "
                "the folder");
    } else if (check.fits.empty()) {
        const Medium& largest = Media[std::size(Media) - 1];
        Add(check, Severity::Warning, "too-large", "disc",
            "about " + ShownSize(check.imageBytes) + ": more than a " + largest.name + " holds (" +
                ShownSize(largest.capacity) + ")");
    }
}

}  // namespace

bool DiscCheck::HasErrors() const
{
    return std::any_of(problems.begin(), problems.end(),
                       [](const Problem& problem) { return problem.severity == Severity::Error; });
}

DiscCheck CheckDisc(const std::string& folder)
{
    DiscCheck check;
    const std::error_code entered = RunInFolder(folder, [&check] {
        CatalogueReading reading;
        LoadCatalogue(
            check.catalogue, CatalogueFileName,
            [&check](const std::string& text, const std::string& caption) {
                check.messages.push_back({text, caption});
            },
            &reading);
        CheckCatalogueFile(check, reading);
        for (const LoadMessage& message : check.messages) {
            Add(check, Severity::Error, "loading", "catalogue",
                "a box at start-up: " + DiscBytesToUtf8(message.caption) + ": " +
                    DiscBytesToUtf8(message.text));
        }
        CheckPlayer(check);
        for (std::size_t i = 0; i < check.catalogue.Entries.size(); ++i) {
            const std::size_t first = check.problems.size();
            CheckMovie(check, i, *check.catalogue.Entries[i]);
            Concern(check, first, static_cast<int>(i), std::string());
        }
        for (std::size_t j = 0; j < check.catalogue.Codecs.size(); ++j) {
            const std::size_t first = check.problems.size();
            CheckCodec(check, j, *check.catalogue.Codecs[j]);
            Concern(check, first, -1, "Codecs");
        }
        CheckStartFiles(check);
        CheckFolder(check);
    });
    if (entered) {
        Add(check, Severity::Error, "folder-unreadable", folder,
            "the folder cannot be opened: " + entered.message());
    }
    return check;
}

const char* SeverityName(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

namespace {

std::string Counted(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string ProblemCount(const std::vector<Problem>& problems)
{
    if (problems.empty())
        return "none";
    const auto errors = static_cast<std::size_t>(
        std::count_if(problems.begin(), problems.end(),
                      [](const Problem& problem) { return problem.severity == Severity::Error; }));
    return Counted(errors, "error", "errors") + ", " +
           Counted(problems.size() - errors, "warning", "warnings");
}

std::string ProblemLine(const Problem& problem)
{
    return Escaped(problem.subject) + ": " + Escaped(problem.text);
}

std::vector<std::string> MediaFitting(std::uint64_t imageBytes)
{
    std::vector<std::string> fits;
    for (const Medium& medium : Media) {
        if (imageBytes <= medium.capacity)
            fits.push_back(medium.name);
    }
    return fits;
}

std::string FitsText(const std::vector<std::string>& fits)
{
    if (fits.empty())
        return "fits on no disc";
    std::string text = "fits on";
    for (std::size_t i = 0; i < fits.size(); ++i)
        text += (i ? ", " : " ") + fits[i];
    return text;
}

std::string ShownSize(std::uint64_t bytes)
{
    char text[32];
    if (bytes < 1'000'000)
        std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
    else if (bytes < 1'000'000'000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    return text;
}

std::string Escaped(std::string_view bytes)
{
    const std::string text = DiscBytesToUtf8(bytes);
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1Control = byte == 0xC2 && i + 1 < text.size() &&
                               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                               static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        char escape[8];
        if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else if (c1Control) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(text[++i]));
            shown += escape;
        } else {
            shown.push_back(text[i]);
        }
    }
    return shown;
}
