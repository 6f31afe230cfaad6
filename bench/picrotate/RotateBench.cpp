// The rotation tool's folder worker over 200 JPEG photos of 600 x 800, turned a quarter
// clockwise into another folder (reports go nowhere), beside `mogrify -rotate 90 -quality 80`
// on copies of the same files in one process. Run from anywhere: build/bench/picrotate_bench
#include "imgtools/PictureFolder.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "tools/picrotate/Rotation.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <optional>

namespace {

constexpr int kPhotos = 200;
const QString kMogrify = QStringLiteral("/usr/bin/mogrify-im6.q16"); // Debian's, not a wrapper

// Photo-like content: a smooth background, a face and shoulders, some texture.
const QTemporaryDir& Photos() {
    static const QTemporaryDir dir = [] {
        QTemporaryDir made;
        for (int i = 0; i < kPhotos; ++i) {
            QImage photo(600, 800, QImage::Format_RGB32);
            QPainter painter(&photo);
            QLinearGradient background(0, 0, 600, 800);
            background.setColorAt(0, QColor::fromHsv(i % 360, 70, 230));
            background.setColorAt(1, QColor::fromHsv((i * 7) % 360, 160, 90));
            painter.fillRect(photo.rect(), background);
            painter.setBrush(QColor::fromHsv(25, 90, 235));
            painter.drawEllipse(180, 120 + i % 40, 240, 300);
            painter.setBrush(QColor::fromHsv((i * 13) % 360, 120, 70));
            painter.drawEllipse(60, 520, 480, 420);
            for (int line = 0; line < 800; line += 6)
                painter.drawLine(0, line, 600, line + i % 30);
            painter.end();
            photo.save(made.filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))), "JPG", 90);
        }
        return made;
    }();
    return dir;
}

std::optional<double> workerMs, mogrifyMs;

void Record(benchmark::State& state, std::optional<double>& slot,
            std::chrono::steady_clock::time_point start) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000);
    slot = slot ? std::min(*slot, ms) : ms;
    state.counters["photos"] = kPhotos;
}

void BM_RotateThread(benchmark::State& state) {
    const QString source = Photos().path() + "/";
    for (auto _ : state) {
        QTemporaryDir out;
        picrotate::IMG_INFO_IN job;
        job.strSrcDir = source;
        job.strDstDir = out.path() + "/";
        job.nAngle = 90;
        job.Files = imgtools::ListPictures(source);
        int failed = 0;
        imgtools::StopFlag stop{false};
        const auto start = std::chrono::steady_clock::now();
        picrotate::RotateThread(
            job, [&](const picrotate::IMG_INFO_OUT& r) { failed += !r.strError.isEmpty(); }, stop);
        Record(state, workerMs, start);
        if (failed > 0 || job.Files.size() != kPhotos)
            state.SkipWithError("pictures failed");
    }
}

void BM_Mogrify(benchmark::State& state) {
    const QDir source(Photos().path());
    for (auto _ : state) {
        QTemporaryDir copies;
        QStringList arguments = {"-rotate", "90", "-quality", "80"};
        for (const QString& name : source.entryList({"*.jpg"}, QDir::Files)) {
            zz::fs::CopyWholeFile(source.filePath(name), copies.filePath(name));
            arguments << copies.filePath(name);
        }
        const auto start = std::chrono::steady_clock::now();
        const int code = QProcess::execute(kMogrify, arguments);
        Record(state, mogrifyMs, start);
        if (code != 0)
            state.SkipWithError("mogrify failed");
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
