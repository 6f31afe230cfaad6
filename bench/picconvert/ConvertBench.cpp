// The conversion tool's folder worker over 200 BMP photos of 600 x 800, converted to PNG and to
// TIFF with PackBits into another folder (reports go nowhere), beside `mogrify -format png` and
// `mogrify -format tif -compress RLE` (PackBits) on copies of the same files in one process.
// Run from anywhere: build/bench/picconvert_bench
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "tools/picconvert/Conversion.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kPhotos = 200;
constexpr int kPackBits = 32773;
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
            photo.save(made.filePath(QStringLiteral("p%1.bmp").arg(i, 3, 10, QLatin1Char('0'))), "BMP");
        }
        return made;
    }();
    return dir;
}

// The best time of each bench, by name.
std::map<std::string, double> best;

void Record(benchmark::State& state, const std::string& name, std::chrono::steady_clock::time_point start) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000);
    best[name] = best.count(name) ? std::min(best[name], ms) : ms;
    state.counters["photos"] = kPhotos;
}

void Worker(benchmark::State& state, const std::string& name, imgprc::ImageFormat target, const QString& ext,
            int option) {
    const QString source = Photos().path() + "/";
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
        const auto start = std::chrono::steady_clock::now();
        picconvert::ConvertThread(
            job, [&](const picconvert::ConvertReport& r) { failed += !r.Error.isEmpty(); }, stop);
        Record(state, name, start);
        if (failed > 0 || job.Files.size() != kPhotos)
            state.SkipWithError("pictures failed");
    }
}

void Mogrify(benchmark::State& state, const std::string& name, const QStringList& options) {
    const QDir source(Photos().path());
    for (auto _ : state) {
        QTemporaryDir copies;
        QStringList arguments = options;
        for (const QString& photo : source.entryList({"*.bmp"}, QDir::Files)) {
            zz::fs::CopyWholeFile(source.filePath(photo), copies.filePath(photo));
            arguments << copies.filePath(photo);
        }
        const auto start = std::chrono::steady_clock::now();
        const int code = QProcess::execute(kMogrify, arguments);
        Record(state, name, start);
        if (code != 0)
            state.SkipWithError("mogrify failed");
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
