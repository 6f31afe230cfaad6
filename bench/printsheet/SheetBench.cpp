// 200 photos of 413 x 531 pixels (35 x 45 mm at 300 dpi) laid out six to an A4 sheet at 300
// dpi (2480 x 3507), each with its file name as caption and red cutting lines, saved as JPEG
// sheets of quality 90: the print-sheet run in file mode (working copies through
// libimgbridge, sheets through libpiccompose) against ImageMagick's montage command laying the
// same photos out two by three to a page with labels and red borders. Prints sheets per second
// of each and the time ratio run / montage (goal: at most 0.5).
// Run by hand: build/bench/printsheet_bench
#include "extlib/imgbridge/Binding.h"
#include "extlib/piccompose/Cpiccompose.h"
#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "tools/printsheet/GenerationRun.h"
#include "tools/printsheet/LibraryComposition.h"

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
constexpr int kPerSheet = 6;
constexpr int kSheets = (kPhotos + kPerSheet - 1) / kPerSheet;
const QString kMontage = QStringLiteral("/usr/bin/montage-im6.q16"); // Debian's, not a wrapper
const QString kFont = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"); // the captions' font

struct Photos {
    QTemporaryDir dir;
    QStringList files;
};

// Photo-like content: a smooth background and a head-like shape, so the JPEGs have real detail.
const Photos& TestPhotos() {
    static const Photos photos = [] {
        Photos made;
        for (int i = 0; i < kPhotos; ++i) {
            QImage photo(413, 531, QImage::Format_RGB32);
            QPainter painter(&photo);
            QLinearGradient background(0, 0, 413, 531);
            background.setColorAt(0, QColor::fromHsv(i % 360, 60, 235));
            background.setColorAt(1, QColor::fromHsv((i * 7) % 360, 140, 120));
            painter.fillRect(photo.rect(), background);
            painter.setBrush(QColor::fromHsv((i * 13) % 360, 120, 200));
            painter.drawEllipse(96, 80 + i % 40, 220, 300);
            painter.end();
            const QString name = QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            photo.save(made.dir.filePath(name), "JPG", 90);
            made.files << name;
        }
        return made;
    }();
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

std::optional<double> runMs, montageMs;

void RecordTime(benchmark::State& state, std::optional<double>& slot,
                std::chrono::steady_clock::time_point start, const QString& folder, const QString& pattern) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    slot = slot ? std::min(*slot, ms) : ms;
    const qsizetype sheets = QDir(folder).entryList({pattern}, QDir::Files).size();
    if (sheets != kSheets)
        state.SkipWithError("wrong number of sheets");
    state.counters["sheets/s"] = kSheets * 1000.0 / ms;
}

void BM_PrintSheetRun(benchmark::State& state) {
    const Photos& photos = TestPhotos();
    const printsheet::setting layout = Layout();
    const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
    for (auto _ : state) {
        QTemporaryDir out;
        const auto start = std::chrono::steady_clock::now();
        printsheet::LibraryComposition library(ThePiccompose());
        const printsheet::RunParts parts{layout, zz::fs::WithSlash(out.path()), library, bridge};
        printsheet::ComposeFromFiles(zz::fs::WithSlash(photos.dir.path()), photos.files, parts);
        RecordTime(state, runMs, start, out.path(), "MV*.jpg");
    }
}

void BM_MontageCommand(benchmark::State& state) {
    const Photos& photos = TestPhotos();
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
            for (const QString& file : photos.files.mid(first, kPerSheet))
                arguments << photos.dir.filePath(file);
            arguments << out.filePath(QStringLiteral("sheet%1.jpg").arg(first / kPerSheet));
            if (QProcess::execute(kMontage, arguments) != 0)
                state.SkipWithError("montage failed");
        }
        RecordTime(state, montageMs, start, out.path(), "sheet*.jpg");
    }
}

BENCHMARK(BM_PrintSheetRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MontageCommand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    zz::fs::SetProgramDir(QStringLiteral(ZZ_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (runMs && montageMs)
        std::printf("best of each for %d photos on %d sheets: run %.0f ms (%.1f sheets/s), montage %.0f ms "
                    "(%.1f sheets/s); run / montage = %.2f\n",
                    kPhotos, kSheets, *runMs, kSheets * 1000.0 / *runMs, *montageMs,
                    kSheets * 1000.0 / *montageMs, *runMs / *montageMs);
    return 0;
}
