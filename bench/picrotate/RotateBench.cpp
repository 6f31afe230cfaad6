// The rotation tool's folder worker over 200 JPEG photos of 600 x 800, turned a quarter
// clockwise into another folder (reports go nowhere), beside `mogrify -rotate 90 -quality 80`
// on copies of the same files in one process. Run from anywhere: build/bench/picrotate_bench
#include "bench/common/ImageTools.h"
#include "imgtools/PictureFolder.h"
#include "platform/fs/Folders.h"
#include "tools/picrotate/Rotation.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <optional>

namespace {

constexpr int kPhotos = 200;

QString Photos() {
    return bench::PhotoFolder(kPhotos, "JPG", QStringLiteral("jpg"));
}

std::optional<double> workerMs, mogrifyMs;

void Record(benchmark::State& state, std::optional<double>& slot, double ms) {
    state.SetIterationTime(ms / 1000);
    slot = slot ? std::min(*slot, ms) : ms;
    state.counters["photos"] = kPhotos;
}

void BM_RotateThread(benchmark::State& state) {
    const QString source = Photos();
    for (auto _ : state) {
        QTemporaryDir out;
        picrotate::IMG_INFO_IN job;
        job.strSrcDir = source;
        job.strDstDir = out.path() + "/";
        job.nAngle = 90;
        job.Files = imgtools::ListPictures(source);
        int failed = 0;
        imgtools::StopFlag stop{false};
        Record(state, workerMs, bench::TimeMs([&] {
                   picrotate::RotateThread(
                       job, [&](const picrotate::IMG_INFO_OUT& r) { failed += !r.strError.isEmpty(); }, stop);
               }));
        if (failed > 0 || job.Files.size() != kPhotos)
            state.SkipWithError("pictures failed");
    }
}

void BM_Mogrify(benchmark::State& state) {
    for (auto _ : state) {
        const double ms =
            bench::MogrifyCopies(Photos(), QStringLiteral("jpg"), {"-rotate", "90", "-quality", "80"});
        if (ms < 0) {
            state.SkipWithError("mogrify failed");
            continue;
        }
        Record(state, mogrifyMs, ms);
    }
}

BENCHMARK(BM_RotateThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Mogrify)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zz::fs::SetProgramDir(QStringLiteral(ZZ_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (workerMs && mogrifyMs)
        std::printf("best of each: RotateThread %.0f ms, mogrify %.0f ms for %d photos; RotateThread / "
                    "mogrify = %.2f "
                    "(goal: at most 0.5)\n",
                    *workerMs, *mogrifyMs, kPhotos, *workerMs / *mogrifyMs);
    return 0;
}
