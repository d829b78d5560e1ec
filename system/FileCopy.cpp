/*
 * Copies files without giving up what the target name already holds. CopyFileOnce reads the first
 * regular file among several places whole and writes it through ReplaceFileAtomically.
 * CopyIntoFolder first searches the folder for the same file under the wanted name or a numbered
 * one, and leaves the copying to CopyToNewFile. When the wanted name is taken by something else,
 * it copies nothing and hands back a free name, which a further call can pass in.
 */
#include "system/FileCopy.h"

#include "system/AtomicFile.h"
#include "system/FileStatus.h"

FileCopy CopyFileOnce(const std::vector<std::string>& places, const std::string& target,
                      NewFile newFile)
{
    FileCopy copy;
    // Whatever is there, a link to nowhere included, stays: nothing is written through it.
    const FileKind there = EntryStatusOf(target).kind;
    if (there != FileKind::Missing && there != FileKind::Unreadable) {
        copy.outcome = CopyOutcome::AlreadyThere;
        return copy;
    }
    for (const std::string& place : places) {
        if (StatusOf(place).kind != FileKind::File)
            continue;
        // The first regular file decides: if reading or writing it fails, the later places are not
        // tried.
        copy.source = place;
        const FileContents contents = ReadWholeFile(place);
        copy.error = contents.error ? contents.error
                                    : ReplaceFileAtomically(target, contents.bytes, newFile);
        copy.outcome = copy.error ? CopyOutcome::Failed : CopyOutcome::Copied;
        return copy;
    }
    return copy;
}

namespace {

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b)
{
    // Two identities that could not be read never match, so the caller goes on to compare sizes
    // and bytes.
    return a.valid && b.valid && a.device == b.device && a.number == b.number;
}

// Whether two regular files hold the same bytes; a file that cannot be read holds other bytes.
bool SameBytes(const std::string& a, const std::string& b, std::uint64_t size)
{
    constexpr std::size_t Part = 1 << 20;
    // With size 0 nothing is read, and two empty files count as equal.
    for (std::uint64_t offset = 0; offset < size; offset += Part) {
        const std::string left = BytesAt(a, offset, Part);
        // An empty piece before size is reached counts as a difference; otherwise two failed reads
        // would look like equal bytes.
        if (left.empty() || left != BytesAt(b, offset, Part))
            return false;
    }
    return true;
}

// "name (n).ext": the number before the last dot of the name (a dot at its start is no
// extension's).
std::string Numbered(const std::string& name, int n)
{
    const std::size_t dot = name.rfind('.');
    // With n = 2, "a.tar.gz" becomes "a.tar (2).gz" and ".profile" becomes ".profile (2)".
    const std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, cut) + " (" + std::to_string(n) + ")" + name.substr(cut);
}

}  // namespace

IntoFolderCopy CopyIntoFolder(
    const std::string& source, const std::string& folder, const std::string& name,
    const std::function<bool(std::uint64_t copied, std::uint64_t size)>& progress)
{
    IntoFolderCopy copy;
    copy.name = name;
    const FileStatus from = StatusOf(source);
    if (from.kind != FileKind::File) {
        copy.error = from.error ? from.error
                     : from.kind == FileKind::Folder
                         ? std::make_error_code(std::errc::is_a_directory)
                         : std::make_error_code(std::errc::invalid_argument);
        return copy;
    }
    copy.size = from.size;
    if (const std::error_code unreadable = WhyNotReadable(source)) {
        copy.error = unreadable;
        return copy;
    }
    const FileIdentity sourceIdentity = IdentityOf(source);
    std::string candidate = name;
    bool taken = false;
    for (int n = 2; EntryStatusOf(Join(folder, candidate)).kind != FileKind::Missing; ++n) {
        const std::string target = Join(folder, candidate);
        const FileStatus there = StatusOf(target);
        // The cheap tests come first: bytes are read only when the sizes agree and the identities
        // do not settle it.
        if (there.kind == FileKind::File &&
            (SameFile(IdentityOf(target), sourceIdentity) ||
             (there.size == from.size && SameBytes(source, target, from.size)))) {
            copy.outcome = IntoFolder::AlreadyThere;
            copy.name = candidate;
            return copy;
        }
        taken = true;
        // Numbered from name, not from candidate, so "a.txt" leads to "a (2).txt" and then "a
        // (3).txt", not "a (2) (3).txt".
        candidate = Numbered(name, n);
        if (n > 10000) {
            copy.error = std::make_error_code(std::errc::file_exists);
            return copy;
        }
    }
    copy.name = candidate;
    if (taken) {
        copy.outcome = IntoFolder::NameTaken;
        return copy;
    }

    copy.error = CopyToNewFile(source, Join(folder, copy.name), [&](std::uint64_t copied) {
        return !progress || progress(copied, from.size);
    });
    // A cancelled copy keeps its error as well; any other error leaves the outcome at its initial
    // value.
    if (!copy.error)
        copy.outcome = IntoFolder::Copied;
    else if (copy.error == std::errc::operation_canceled)
        copy.outcome = IntoFolder::Cancelled;
    return copy;
}
