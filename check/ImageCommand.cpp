/*
 * Reads the command-line options that ask for a disc image, and makes the image once the folder
 * has been checked. TakeImageOption gathers options one argument at a time into ImageOptions;
 * MakeImage turns these and the check's result into an ImageRequest, runs WriteDiscImage and
 * reports the outcome. The check has to come first, since its errors can stop the run and its list
 * of needed files goes into the request. Problems go to stderr, progress and the final summary to
 * stdout.
 */
#include "check/ImageCommand.h"

#include "check/DiscImage.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>

#include <unistd.h>

const char* const ImageSynopsis =
    "       launcher-check --image OUT.iso [--label NAME] [--force] [--verify] [DIR]\n";
const char* const ImageUsage =
    "\n"
    "--image writes an ISO 9660 image of DIR with Joliet and Rock Ridge names to OUT.iso; it\n"
    "refuses when the check finds errors, unless --force is given, and replaces no file that is\n"
    "not a disc image (outside DIR: unless --force is given). The image is read back as Windows\n"
    "(Joliet) and Linux (Rock Ridge) read it; when either lacks a file the catalogue needs, no\n"
    "image is left. --verify also compares every file's content with DIR's. --label sets the\n"
    "volume label (default: the folder's name): Linux shows it as ISO 9660 allows it (A-Z, 0-9\n"
    "and _, 32 at most), Windows as typed (16 characters at most). Exit code 0 when the image\n"
    "was written, 1 when not.\n";

namespace {

// "  42%   85.3 MB/s   0:12 left", redrawn in place on a terminal.
class ProgressLine {
public:
    // The rate is the average since construction, not the current speed: 50 MB of 200 MB after 5
    // seconds gives 25%, 10.0 MB/s and 0:15 left.
    void operator()(std::uint64_t written, std::uint64_t total)
    {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Started).count();
        const double perSecond = seconds > 0 ? static_cast<double>(written) / seconds : 0;
        // Both tests matter: a zero rate would divide by zero, and the unsigned difference would
        // wrap if written passed total.
        const std::uint64_t left =
            perSecond > 0 && total > written
                ? static_cast<std::uint64_t>(static_cast<double>(total - written) / perSecond)
                : 0;
        const int percent = total > 0 ? static_cast<int>(written * 100 / total) : 100;
        char line[96];
        // The trailing space wipes the last letter of the previous line when the time loses a
        // digit, as from 10:00 to 9:59.
        std::snprintf(line, sizeof line, "\r%3d%%  %7.1f MB/s  %u:%02u left ", percent,
                      perSecond / 1e6, static_cast<unsigned>(left / 60),
                      static_cast<unsigned>(left % 60));
        std::cout << line << std::flush;
        Shown = true;
    }
    // Ends the line, so that what follows starts on a line of its own.
    void End()
    {
        if (Shown)
            std::cout << "\n" << std::flush;
        Shown = false;
    }

private:
    std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();
    bool Shown = false;
};

}  // namespace

// On Taken, at rests on the last argument used, so the caller still has to step past it: "--image
// a.iso" at 0 leaves it at 1. NotOne changes nothing.
ImageOption TakeImageOption(const std::vector<std::string>& arguments, std::size_t& at,
                            ImageOptions& options)
{
    const std::string& argument = arguments[at];
    const bool hasValue = at + 1 < arguments.size();
    if (argument == "--force") {
        options.force = true;
    } else if (argument == "--verify") {
        options.verify = true;
    } else if (argument == "--image") {
        if (!hasValue || arguments[at + 1].empty()) {
            std::cerr << "launcher-check: --image needs the image file's name\n";
            return ImageOption::Wrong;
        }
        options.output = arguments[++at];
    } else if (argument == "--label") {
        // Unlike the image's name, an empty label is accepted; WriteDiscImage then uses the
        // folder's name.
        if (!hasValue) {
            std::cerr << "launcher-check: --label needs a name\n";
            return ImageOption::Wrong;
        }
        options.label = arguments[++at];
        options.labelGiven = true;
    } else {
        return ImageOption::NotOne;
    }
    return ImageOption::Taken;
}

bool MakeImage(const ImageOptions& options, const std::string& folder, const DiscCheck& check)
{
    // The same flag also goes into the request, where it allows replacing a file outside the
    // folder that is no disc image.
    if (check.HasErrors() && !options.force) {
        std::cerr << "launcher-check: the disc has errors (above): no image written. Mend them, "
                     "or give --force to make the image all the same.\n";
        return false;
    }
    ImageRequest request;
    request.folder = folder;
    request.output = options.output;
    request.label = options.label;
    request.force = options.force;
    request.verify = options.verify;
    request.needed = check.needed;
    ProgressLine progress;
    // Passed by reference because std::function would copy the object, and End would then not see
    // that a line was shown.
    if (isatty(STDOUT_FILENO))
        request.progress = std::ref(progress);
    const ImageResult result = WriteDiscImage(request);
    progress.End();
    // Leftovers, library messages and view problems are printed for failed runs too, and before
    // the error, whose text may refer to them as "above".
    for (const std::string& left : result.leftOut)
        std::cerr << "launcher-check: left out of the image: " << Escaped(left) << "\n";
    for (const std::string& message : result.libraryMessages)
        std::cerr << "launcher-check (libisofs): " << Escaped(message) << "\n";
    for (const ViewProblem& problem : result.viewProblems) {
        std::cerr << "launcher-check: " << (problem.needed ? "error" : "warning") << ": "
                  << ViewName(problem.view) << ": " << Escaped(problem.path) << " " << problem.text
                  << "\n";
    }
    if (!result) {
        std::cerr << "launcher-check: " << Escaped(result.error) << "\n";
        return false;
    }
    std::cout << "Image:     " << Escaped(options.output) << ", " << ShownSize(result.bytes)
              << ", label " << result.label << ", ISO level " << result.isoLevel << "\n"
              << "Labels:    Linux shows " << Escaped(result.label) << ", Windows shows "
              << Escaped(result.jolietLabel) << "\n"
              << std::flush;
    return true;
}
