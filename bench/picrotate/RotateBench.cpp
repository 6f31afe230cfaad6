// The rotation tool's folder worker over 200 JPEG photos of 600 x 800, turned a quarter
// clockwise into another folder (reports go nowhere), beside `mogrify -rotate 90 -quality 80`
// on copies of the same files in one process. Run from anywhere: build/bench/picrotate_bench
#include "bench/support/Mogrify.h"
#include "bench/support/Photos.h"
#include "imgtools/PictureFolder.h"
#include "tools/picrotate/Rotation.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotos = 200;

QString Photos() {
    static const bench::PhotoFolder photos(kPhotos, bench::Portrait, "JPG", QStringLiteral("jpg"));
    return photos.Path();
}

bench::BestTimes best;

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
        best.Record(state, "worker", bench::TimeMs([&] {
                        picrotate::RotateThread(
                            job, [&](const picrotate::IMG_INFO_OUT& r) { failed += !r.strError.isEmpty(); },
                            stop);
                    }));
        state.counters["photos"] = kPhotos;
        if (failed > 0 || job.Files.size() != kPhotos)
            state.SkipWithError("pictures failed");
    }
}

void BM_Mogrify(benchmark::State& state) {
    bench::MogrifyCase(state, best, "mogrify", Photos(), QStringLiteral("jpg"),
                       {"-rotate", "90", "-quality", "80"}, kPhotos);
}

BENCHMARK(BM_RotateThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Mogrify)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PrintAgainstMogrify(best, "worker", "mogrify", "RotateThread", kPhotos);
    return 0;
}
