// 200 photos of 413 x 531 pixels (35 x 45 mm at 300 dpi) laid out six to an A4 sheet at 300
// dpi (2480 x 3507), each with its file name as caption and red cutting lines, saved as JPEG
// sheets of quality 90: the print-sheet run in file mode (working copies through
// libimgbridge, sheets through libpiccompose) against ImageMagick's montage command laying the
// same photos out two by three to a page with labels and red borders. Prints sheets per second
// of each and the time ratio run / montage (goal: at most 0.5).
// Run by hand: build/bench/printsheet_bench
#include "bench/support/BestTimes.h"
#include "bench/support/Measure.h"
#include "bench/support/Photos.h"
#include "extlib/imgbridge/Binding.h"
#include "extlib/piccompose/Cpiccompose.h"
#include "platform/fs/Folders.h"
#include "tools/printsheet/GenerationRun.h"
#include "tools/printsheet/LibraryComposition.h"

#include <QDir>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kPhotos = 200;
constexpr int kPerSheet = 6;
constexpr int kSheets = (kPhotos + kPerSheet - 1) / kPerSheet;
const QString kMontage = QStringLiteral("/usr/bin/montage-im6.q16"); // Debian's, not a wrapper
const QString kFont = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"); // the captions' font

// Photo-like content: a smooth background and a head-like shape, so the JPEGs have real detail.
QImage Photo(int i) {
    QImage photo = bench::Background({413, 531}, i, 60, 235, 140, 120);
    QPainter painter(&photo);
    painter.setBrush(QColor::fromHsv((i * 13) % 360, 120, 200));
    painter.drawEllipse(96, 80 + i % 40, 220, 300);
    painter.end();
    return photo;
}

// The photos as JPEGs of quality 90.
const bench::PhotoFolder& TestPhotos() {
    static const bench::PhotoFolder photos(kPhotos, Photo, "JPG", QStringLiteral("jpg"));
    return photos;
}

// A4 at 300 dpi, two columns and three rows of 35 x 45 mm slots with 8 mm captions, margins
// of 20 mm, the gaps the settings window computes for that.
printsheet::setting Layout() {
    printsheet::setting s;
    s.srcExt = "jpg";
    s.destExt = "jpg";
    s.quality = 90;
    s.sizeIndex = 3;
    s.dpi = 300;
    s.photoWidth = 35;
    s.photoHeight = 45;
    s.rowArrange = s.textEachPhoto = 1;
    s.autoLrSpacing = s.autoTbSpacing = 1;
    s.drawLines = 1;
    s.rows = 3;
    s.cols = 2;
    s.copies = 1;
    s.pageWidth = 210;
    s.pageHeight = 297;
    s.lrMargin = 20;
    s.tbMargin = 20;
    s.lrSpacing = 100;
    s.tbSpacing = 49;
    s.textHeight = 8;
    return s;
}

bench::BestTimes best;

void RecordTime(benchmark::State& state, const std::string& name, std::chrono::steady_clock::time_point start,
                const QString& folder, const QString& pattern) {
    const double ms = bench::MsSince(start);
    best.Keep(name, ms);
    const qsizetype sheets = QDir(folder).entryList({pattern}, QDir::Files).size();
    if (sheets != kSheets)
        state.SkipWithError("wrong number of sheets");
    state.counters["sheets/s"] = kSheets * 1000.0 / ms;
}

void BM_PrintSheetRun(benchmark::State& state) {
    const bench::PhotoFolder& photos = TestPhotos();
    const printsheet::setting layout = Layout();
    const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    for (auto _ : state) {
        QTemporaryDir out;
        const auto start = std::chrono::steady_clock::now();
        printsheet::LibraryComposition library(ThePiccompose());
        const printsheet::RunParts parts{layout, zz::fs::WithSlash(out.path()), library, bridge};
        printsheet::ComposeFromFiles(photos.Path(), photos.Names(), parts);
        RecordTime(state, "run", start, out.path(), "MV*.jpg");
    }
}

void BM_MontageCommand(benchmark::State& state) {
    const bench::PhotoFolder& photos = TestPhotos();
    for (auto _ : state) {
        QTemporaryDir out;
        const auto start = std::chrono::steady_clock::now();
        // One command a sheet (one for all runs out of the pixel cache that Debian's policy
        // allows); tiles of 1240 x 1169 pixels, half the sheet's width and a third of its height.
        for (int first = 0; first < kPhotos; first += kPerSheet) {
            QStringList arguments = {"-tile",       "2x3",   "-geometry",    "413x531+412+272",
                                     "-background", "white", "-bordercolor", "red",
                                     "-border",     "1",     "-label",       "%t",
                                     "-font",       kFont,   "-pointsize",   "48",
                                     "-density",    "300",   "-quality",     "90"};
            for (const QString& file : photos.Names().mid(first, kPerSheet))
                arguments << photos.Path() + file;
            arguments << out.filePath(QStringLiteral("sheet%1.jpg").arg(first / kPerSheet));
            if (!bench::RunProgram(kMontage, arguments).ok)
                state.SkipWithError("montage failed");
        }
        RecordTime(state, "montage", start, out.path(), "sheet*.jpg");
    }
}

BENCHMARK(BM_PrintSheetRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MontageCommand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto runMs = best.Of("run"), montageMs = best.Of("montage");
    if (runMs && montageMs)
        std::printf("best of each for %d photos on %d sheets: run %.0f ms (%.1f sheets/s), montage %.0f ms "
                    "(%.1f sheets/s); run / montage = %.2f\n",
                    kPhotos, kSheets, *runMs, kSheets * 1000.0 / *runMs, *montageMs,
                    kSheets * 1000.0 / *montageMs, *runMs / *montageMs);
    return 0;
}
