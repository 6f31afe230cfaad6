// The conversion tool's folder worker over 200 BMP photos of 600 x 800, converted to PNG and to
// TIFF with PackBits into another folder (reports go nowhere), beside `mogrify -format png` and
// `mogrify -format tif -compress RLE` (PackBits) on copies of the same files in one process.
// Run from anywhere: build/bench/picconvert_bench
#include "bench/support/Mogrify.h"
#include "bench/support/Photos.h"
#include "tools/picconvert/Conversion.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int kPhotos = 200;
constexpr int kPackBits = 32773;

QString Photos() {
    static const bench::PhotoFolder photos(kPhotos, bench::Portrait, "BMP", QStringLiteral("bmp"));
    return photos.Path();
}

bench::BestTimes best;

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
        best.Record(state, name, bench::TimeMs([&] {
                        picconvert::ConvertThread(
                            job, [&](const picconvert::ConvertReport& r) { failed += !r.Error.isEmpty(); },
                            stop);
                    }));
        state.counters["photos"] = kPhotos;
        if (failed > 0 || job.Files.size() != kPhotos)
            state.SkipWithError("pictures failed");
    }
}

void BM_ConvertThreadPng(benchmark::State& state) {
    Worker(state, "worker png", imgprc::FormatPng, QStringLiteral("PNG"), 0);
}
void BM_MogrifyPng(benchmark::State& state) {
    bench::MogrifyCase(state, best, "mogrify png", Photos(), QStringLiteral("bmp"), {"-format", "png"},
                       kPhotos);
}
void BM_ConvertThreadTiff(benchmark::State& state) {
    Worker(state, "worker tiff", imgprc::FormatTif, QStringLiteral("TIF"), kPackBits);
}
void BM_MogrifyTiff(benchmark::State& state) {
    bench::MogrifyCase(state, best, "mogrify tiff", Photos(), QStringLiteral("bmp"),
                       {"-format", "tif", "-compress", "RLE"}, kPhotos);
}

BENCHMARK(BM_ConvertThreadPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MogrifyPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ConvertThreadTiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_MogrifyTiff)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PrintAgainstMogrify(best, "worker png", "mogrify png", "ConvertThread", kPhotos, "BMP to PNG");
    bench::PrintAgainstMogrify(best, "worker tiff", "mogrify tiff", "ConvertThread", kPhotos,
                               "BMP to TIFF (PackBits)");
    return 0;
}
