// The costliest covers the loader accepts, and a few it refuses, each shown once as the window
// shows a cover: decoded at the cover area's size and stretched into it. For each: the CPU time
// and the peak heap of that one showing, against the goal of 1.5 s and 150 MB for any cover; then
// the same cover shown again from the window's cache of drawn covers.

#include "bench/AllocationCounter.h"
#include "bench/CoverMaker.h"
#include "platform/CoverCache.h"
#include "platform/JpegPicture.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

const QSize CoverArea(349, 497);
constexpr double GoalSeconds = 1.5;
constexpr double GoalMiB = 150;

struct Case {
    const char* name;
    QSize size;
    CoverKind kind;
    bool accepted;  // what the loader must make of it
};

CoverKind Kind(bool progressive, bool inks, bool fullChroma, bool manyScans)
{
    CoverKind kind;
    kind.progressive = progressive;
    kind.inks = inks;
    kind.fullChroma = fullChroma;
    kind.manyScans = manyScans;
    return kind;
}

// At the loader's limits: 100 million pixels in one scan (50 million in four inks); in several
// scans as many as 64 MiB of coefficients hold; as many scans as 5 million block decodes allow.
const std::vector<Case> Cases = {
    {"baseline 100 MP 4:2:0", {10000, 10000}, Kind(false, false, false, false), true},
    {"baseline 100 MP 4:4:4", {10000, 10000}, Kind(false, false, true, false), true},
    {"baseline 50 MP CMYK", {7071, 7071}, Kind(false, true, false, false), true},
    {"progressive 22.3 MP 4:2:0", {4720, 4720}, Kind(true, false, false, false), true},
    {"progressive 11.2 MP 4:4:4", {3344, 3344}, Kind(true, false, true, false), true},
    {"progressive 8.4 MP CMYK", {2896, 2896}, Kind(true, true, false, false), true},
    {"190 scans 3.3 MP 4:2:0", {1824, 1824}, Kind(true, false, false, true), true},
    {"190 scans 22.3 MP 4:2:0", {4720, 4720}, Kind(true, false, false, true), false},
    {"baseline 80 MP CMYK", {8944, 8944}, Kind(false, true, false, false), false},
    {"progressive 100 MP 4:2:0", {10000, 10000}, Kind(true, false, false, false), false},
    {"progressive 100 MP CMYK", {10000, 10000}, Kind(true, true, false, false), false},
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What the window does when the pointer reaches a movie whose cover it has not drawn yet.
bool ShowCover(const std::string& path, CoverCache& cache, QImage& area)
{
    const CoverCache::Key key = CoverCache::KeyOf(path, area.size());
    if (const CoverCache::Entry* cached = cache.Find(key)) {
        if (!cached->drawn.isNull())
            area = cached->drawn;
        return !cached->drawn.isNull();
    }
    JpegPicture picture;
    const bool loaded = picture.LoadFile(path, area.size());
    QImage drawn;
    if (loaded) {
        drawn = QImage(area.size(), QImage::Format_RGB32);
        QPainter painter(&drawn);
        picture.DrawStretched(painter, drawn.rect());
        painter.end();
        area = drawn;
    }
    cache.Store(key, drawn);
    return loaded;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    bool met = true;
    std::printf("%-28s %8s %9s %9s %12s\n", "cover", "result", "CPU s", "peak MiB", "again ms");
    for (const Case& c : Cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name).replace(' ', '_') + ".jpg");
        if (!MakeCover(file, c.size, c.kind)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        const std::string path = QFile::encodeName(file).toStdString();
        CoverCache cache;
        QImage area(CoverArea, QImage::Format_RGB32);

        allocations::StartPeak();
        const double before = CpuSeconds();
        const bool shown = ShowCover(path, cache, area);
        const double seconds = CpuSeconds() - before;
        const double peak = double(allocations::PeakExtraBytes()) / (1024.0 * 1024.0);

        const double againBefore = CpuSeconds();
        ShowCover(path, cache, area);
        const double again = (CpuSeconds() - againBefore) * 1000;

        const bool ok = shown == c.accepted && seconds <= GoalSeconds && peak <= GoalMiB;
        met = met && ok;
        std::printf("%-28s %8s %9.2f %9.1f %12.2f%s\n", c.name, shown ? "shown" : "refused",
                    seconds, peak, again, ok ? "" : "  <- misses the goal");
        QFile::remove(file);
    }
    std::printf("goal: every cover shown or refused within %.1f s CPU and %.0f MiB: %s\n",
                GoalSeconds, GoalMiB, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
