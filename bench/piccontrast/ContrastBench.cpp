// The contrast tool's folder worker over 200 dull JPEG photos of 600 x 800, stretched
// automatically into another folder (reports go nowhere), beside
// `mogrify -contrast-stretch 0.33%x0.33% -quality 90` on copies of the same files in one process.
// Run from anywhere: build/bench/piccontrast_bench
#include "bench/support/Mogrify.h"
#include "bench/support/Photos.h"
#include "imgtools/PictureFolder.h"
#include "tools/piccontrast/Contrast.h"

#include <QDir>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotos = 200;

// A dull photo, its tones squeezed into the middle of the range as a faded print's: a sitter
// before a plain background, with some fine texture.
QImage DullPhoto(int i) {
    QImage photo(600, 800, QImage::Format_RGB32);
    QPainter painter(&photo);
    QRadialGradient background(300, 300, 600);
    background.setColorAt(0, QColor::fromHsv((i * 11) % 360, 40, 170));
    background.setColorAt(1, QColor::fromHsv((i * 11) % 360, 60, 110));
    painter.fillRect(photo.rect(), background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(25, 70, 160 + i % 20));
    painter.drawEllipse(190, 150 + i % 30, 220, 290);
    painter.setBrush(QColor::fromHsv((i * 17) % 360, 90, 95));
    painter.drawEllipse(70, 520, 460, 400);
    painter.setPen(QColor(140, 130, 120, 60));
    for (int line = 0; line < 800; line += 4)
        painter.drawLine(0, line, 600, line + i % 25);
    painter.end();
    return photo;
}

QString Photos() {
    static const bench::PhotoFolder photos(kPhotos, DullPhoto, "JPG", QStringLiteral("jpg"));
    return photos.Path();
}

bench::BestTimes best;

void BM_ContrastThread(benchmark::State& state) {
    const QString source = Photos();
    for (auto _ : state) {
        QTemporaryDir out;
        piccontrast::IMG_INFO_IN job;
        job.strSrcDir = source;
        job.strDstDir = out.path() + "/";
        job.bAuto = true;
        job.nParamA = -20;
        job.nParamB = 40;
        job.Files = imgtools::ListPictures(source);
        int failed = 0;
        imgtools::StopFlag stop{false};
        best.Record(state, "worker", bench::TimeMs([&] {
                        piccontrast::ContrastThread(
                            job, [&](const piccontrast::IMG_INFO_OUT& r) { failed += !r.strError.isEmpty(); },
                            stop);
                    }));
        state.counters["photos"] = kPhotos;
        if (failed > 0 || job.Files.size() != kPhotos || QDir(out.path()).count() != kPhotos + 2)
            state.SkipWithError("pictures failed");
    }
}

void BM_Mogrify(benchmark::State& state) {
    bench::MogrifyCase(state, best, "mogrify", Photos(), QStringLiteral("jpg"),
                       {"-contrast-stretch", "0.33%x0.33%", "-quality", "90"}, kPhotos);
}

BENCHMARK(BM_ContrastThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Mogrify)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PrintAgainstMogrify(best, "worker", "mogrify", "ContrastThread", kPhotos);
    return 0;
}
