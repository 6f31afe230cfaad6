// The contrast tool's folder worker over 200 dull JPEG photos of 600 x 800, stretched
// automatically into another folder (reports go nowhere), beside
// `mogrify -contrast-stretch 0.33%x0.33% -quality 90` on copies of the same files in one process.
// Run from anywhere: build/bench/piccontrast_bench
#include "imgtools/PictureFolder.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "tools/piccontrast/Contrast.h"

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

// Dull photos, their tones squeezed into the middle of the range as a faded print's: a sitter
// before a plain background, with some fine texture.
const QTemporaryDir& Photos() {
    static const QTemporaryDir dir = [] {
        QTemporaryDir made;
        for (int i = 0; i < kPhotos; ++i) {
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
            photo.save(made.filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))), "JPG", 90);
        }
        return made;
    }();
    return dir;
}

std::optional<double> workerMs, mogrifyMs;

void Record(benchmark::State& state, std::optional<double>& best,
            std::chrono::steady_clock::time_point start) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000);
    best = best ? std::min(*best, ms) : ms;
    state.counters["photos"] = kPhotos;
}

void BM_ContrastThread(benchmark::State& state) {
    const QString source = Photos().path() + "/";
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
        const auto start = std::chrono::steady_clock::now();
        piccontrast::ContrastThread(
            job, [&](const piccontrast::IMG_INFO_OUT& r) { failed += !r.strError.isEmpty(); }, stop);
        Record(state, workerMs, start);
        if (failed > 0 || job.Files.size() != kPhotos || QDir(out.path()).count() != kPhotos + 2)
            state.SkipWithError("pictures failed");
    }
}

void BM_Mogrify(benchmark::State& state) {
    const QDir source(Photos().path());
    for (auto _ : state) {
        QTemporaryDir copies;
        QStringList arguments = {"-contrast-stretch", "0.33%x0.33%", "-quality", "90"};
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

BENCHMARK(BM_ContrastThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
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
        std::printf(
            "best of each: ContrastThread %.0f ms, mogrify %.0f ms for %d photos; ContrastThread / mogrify = "
            "%.2f (goal: at most 0.5)\n",
            *workerMs, *mogrifyMs, kPhotos, *workerMs / *mogrifyMs);
    return 0;
}
