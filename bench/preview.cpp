// The cover preview, measured side by side with what it cannot beat and with what it replaces:
//   floor  libjpeg-turbo decoding the file at the same DCT scale, into one reused row buffer
//   path   JpegPicture::Load at the cover area's size, then DrawStretched into the area
//   naive  QImage(path), a full-size decode by Qt's reader, then a smooth scaled() into the area
// Each benchmark also reports peak_MiB: the most heap the process held above its level before one
// call, during that call (see AllocationCounter.h), after one warm-up call.

#include "bench/AllocationCounter.h"
#include "bench/CoverMaker.h"
#include "platform/JpegPicture.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

namespace {

const QSize CoverArea(349, 497);

struct Cover {
    std::string name;
    QSize size;
    bool progressive;
};

// Camera-shaped portrait pictures from a web-sized cover up to a full-frame camera's.
const std::vector<Cover> Covers = {
    {"baseline_0.5MP", {600, 834}, false},    {"baseline_3MP", {1500, 2000}, false},
    {"baseline_12MP", {3000, 4000}, false},   {"baseline_24MP", {4000, 6000}, false},
    {"progressive_12MP", {3000, 4000}, true},
};

// The floor: what any preview that reads this file has to spend. Same source manager, same
// output layout, same scale rule as the path, and nothing after the decode.
QSize DecodeOnly(const QByteArray& path, QSize atLeast)
{
    FILE* file = std::fopen(path.constData(), "rb");
    if (file == nullptr) {
        std::abort();
    }
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    cinfo.scale_denom = 8;
    for (unsigned int m = 1; m <= 8; ++m) {
        cinfo.scale_num = m;
        jpeg_calc_output_dimensions(&cinfo);
        if (cinfo.output_width >= unsigned(atLeast.width()) &&
            cinfo.output_height >= unsigned(atLeast.height())) {
            break;
        }
    }
    jpeg_start_decompress(&cinfo);
    constexpr int Rows = 16;
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                 JPOOL_IMAGE, cinfo.output_width * 4, Rows);
    while (cinfo.output_scanline < cinfo.output_height) {
        jpeg_read_scanlines(&cinfo, rows, Rows);
    }
    const QSize decoded(int(cinfo.output_width), int(cinfo.output_height));
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return decoded;
}

// What the window does when the pointer reaches another movie button.
void Preview(const QString& path, QImage& area)
{
    JpegPicture picture;
    if (!picture.Load(path, area.size())) {
        std::abort();
    }
    QPainter painter(&area);
    picture.DrawStretched(painter, area.rect());
}

void Naive(const QString& path, QImage& area)
{
    const QImage full(path);
    if (full.isNull()) {
        std::abort();
    }
    QPainter painter(&area);
    painter.drawImage(0, 0,
                      full.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

double PeakMiB(const std::function<void()>& call)
{
    call();  // warm-up: first-use allocations (plugins, thread pool) are not the call's
    allocations::StartPeak();
    call();
    return double(allocations::PeakExtraBytes()) / (1024.0 * 1024.0);
}

void Measure(benchmark::State& state, const std::function<void()>& call, const QString& path)
{
    const double peak = PeakMiB(call);
    for (auto _ : state) {
        call();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}

void Register(const Cover& cover, const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // The comparison is only fair if the floor decodes to the size the path decodes to.
    JpegPicture check;
    if (!check.Load(path, CoverArea) || DecodeOnly(native, CoverArea) != check.Image().size()) {
        std::fprintf(stderr, "floor and path disagree on %s\n", cover.name.c_str());
        std::exit(1);
    }
    const auto configure = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    };
    configure(
        benchmark::RegisterBenchmark((cover.name + "/floor").c_str(), [=](benchmark::State& state) {
            Measure(
                state, [&] { benchmark::DoNotOptimize(DecodeOnly(native, CoverArea)); }, path);
        }));
    configure(
        benchmark::RegisterBenchmark((cover.name + "/path").c_str(), [=](benchmark::State& state) {
            QImage area(CoverArea, QImage::Format_RGB32);
            Measure(
                state, [&] { Preview(path, area); }, path);
        }));
    configure(
        benchmark::RegisterBenchmark((cover.name + "/naive").c_str(), [=](benchmark::State& state) {
            QImage area(CoverArea, QImage::Format_RGB32);
            Measure(
                state, [&] { Naive(path, area); }, path);
        }));
}

// The memory figures mean something only if Qt's and libjpeg's allocations reach the counter.
void CheckCounterSeesLibraries()
{
    allocations::StartPeak();
    {
        const QImage probe(1000, 1000, QImage::Format_RGB32);
        benchmark::DoNotOptimize(probe.constBits());
    }
    if (allocations::PeakExtraBytes() < 4'000'000) {
        std::fprintf(stderr, "the allocation counter does not see Qt's image data\n");
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CheckCounterSeesLibraries();

    QTemporaryDir dir;
    for (const Cover& cover : Covers) {
        const QString path = dir.filePath(QString::fromStdString(cover.name) + ".jpg");
        if (!MakeCover(path, cover.size, cover.progressive)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        Register(cover, path);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
