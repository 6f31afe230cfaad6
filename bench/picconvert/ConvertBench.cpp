// The conversion tool's folder worker over 200 BMP photos of 600 x 800, converted to PNG and to
// TIFF with PackBits into another folder (reports go nowhere), beside `mogrify -format png` and
// `mogrify -format tif -compress RLE` (PackBits) on copies of the same files in one process.
// Run from anywhere: build/bench/picconvert_bench
#include "bench/common/ImageTools.h"
#include "platform/fs/Folders.h"
#include "tools/picconvert/Conversion.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kPhotos = 200;
constexpr int kPackBits = 32773;

QString Photos() {
    return bench::PhotoFolder(kPhotos, "BMP", QStringLiteral("bmp"));
}

// The best time of each bench, by name.
std::map<std::string, double> best;

void Record(benchmark::State& state, const std::string& name, double ms) {
    state.SetIterationTime(ms / 1000);
    best[name] = best.count(name) ? std::min(best[name], ms) : ms;
    state.counters["photos"] = kPhotos;
}

void Worker(benchmark::State& state, const std::string& name, imgprc::ImageFormat target, const QString& ext,
            int option) {
    const QString source = Photos();
    for (auto _ : state) {
        QTemporaryDir out;
        picconvert::ConvertJob job;
        job.SourceFolder = source;
        job.ExportFolder = out.path() + "/";
        job.TargetExt = ext;
        job.TargetFormat = target;
        job.TiffCompression = option;
        job.Files = picconvert::ListSources(source, imgprc::FormatBmp);
        int failed = 0;
        imgtools::StopFlag stop{false};
        Record(state, name, bench::TimeMs([&] {
                   picconvert::ConvertThread(
                       job, [&](const picconvert::ConvertReport& r) { failed += !r.Error.isEmpty(); }, stop);
               }));
        if (failed > 0 || job.Files.size() != kPhotos)
            state.SkipWithError("pictures failed");
    }
}

void Mogrify(benchmark::State& state, const std::string& name, const QStringList& options) {
    for (auto _ : state) {
        const double ms = bench::MogrifyCopies(Photos(), QStringLiteral("bmp"), options);
        if (ms < 0) {
            state.SkipWithError("mogrify failed");
            continue;
        }
        Record(state, name, ms);
    }
}

void BM_ConvertThreadPng(benchmark::State& state) {
    Worker(state, "worker png", imgprc::FormatPng, QStringLiteral("PNG"), 0);
}
void BM_MogrifyPng(benchmark::State& state) {
    Mogrify(state, "mogrify png", {"-format", "png"});
}
void BM_ConvertThreadTiff(benchmark::State& state) {
    Worker(state, "worker tiff", imgprc::FormatTif, QStringLiteral("TIF"), kPackBits);
}
void BM_MogrifyTiff(benchmark::State& state) {
    Mogrify(state, "mogrify tiff", {"-format", "tif", "-compress", "RLE"});
}

BENCHMARK(BM_ConvertThreadPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MogrifyPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ConvertThreadTiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_MogrifyTiff)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

void PrintRatio(const char* what, const std::string& worker, const std::string& mogrify) {
    if (!best.count(worker) || !best.count(mogrify))
        return;
    std::printf("%s: best of each: ConvertThread %.0f ms, mogrify %.0f ms for %d photos; ConvertThread / "
                "mogrify = %.2f (goal: at most 0.5)\n",
                what, best[worker], best[mogrify], kPhotos, best[worker] / best[mogrify]);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zz::fs::SetProgramDir(QStringLiteral(ZZ_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio("BMP to PNG", "worker png", "mogrify png");
    PrintRatio("BMP to TIFF (PackBits)", "worker tiff", "mogrify tiff");
    return 0;
}
