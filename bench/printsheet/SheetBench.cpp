// 200 photos of 413 x 531 pixels (35 x 45 mm at 300 dpi) laid out six to an A4 sheet at 300
// dpi (2480 x 3507), each with its file name as caption and red cutting lines, saved as JPEG
// sheets of quality 90: the print-sheet run in file mode (working copies through
// libimgbridge, sheets through libpiccompose) against ImageMagick's montage command laying the
// same photos out two by three to a page of the same size with labels and red borders, the
// sides in turn. Prints sheets per second of each and the time ratio run / montage (goal: at
// most 0.5). Run by hand: build/bench/printsheet_bench
#include "bench/support/Interleave.h"
#include "bench/support/Measure.h"
#include "bench/support/Photos.h"
#include "extlib/imgbridge/Binding.h"
#include "extlib/piccompose/Cpiccompose.h"
#include "platform/fs/Folders.h"
#include "tools/printsheet/GenerationRun.h"
#include "tools/printsheet/LibraryComposition.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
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

// The milliseconds since start, or -1 when folder does not hold one file a sheet.
double SheetsTime(std::chrono::steady_clock::time_point start, const QString& folder,
                  const QString& pattern) {
    const double ms = bench::MsSince(start);
    return QDir(folder).entryList({pattern}, QDir::Files).size() == kSheets ? ms : -1;
}

bench::Side RunSide() {
    return {"run", [] {
                const bench::PhotoFolder& photos = TestPhotos();
                static const imgbridge::Binding bridge({imgbridge::Entry::Mix2});
                QTemporaryDir out;
                const auto start = std::chrono::steady_clock::now();
                printsheet::LibraryComposition library(ThePiccompose());
                const printsheet::RunParts parts{Layout(), zz::fs::WithSlash(out.path()), library, bridge};
                printsheet::ComposeFromFiles(photos.Path(), photos.Names(), parts);
                return SheetsTime(start, out.path(), "MV*.jpg");
            }};
}

bench::Side MontageSide() {
    return {"montage", [] {
                const bench::PhotoFolder& photos = TestPhotos();
                QTemporaryDir out;
                const auto start = std::chrono::steady_clock::now();
                // One command a sheet (one for all runs out of the pixel cache that Debian's policy
                // allows). Tiles of 1240 x 1169 pixels, half the sheet's width and a third of its
                // height, make the page the sheet's 2480 x 3507: a tile is the geometry's box (414 x
                // 532, which the photos are not enlarged to fill), the red border, the label and the
                // spacing on both sides.
                for (int first = 0; first < kPhotos; first += kPerSheet) {
                    QStringList arguments = {"-tile",       "2x3",   "-geometry",    "414x532>+412+189",
                                             "-background", "white", "-bordercolor", "red",
                                             "-border",     "1",     "-label",       "%t",
                                             "-font",       kFont,   "-pointsize",   "48",
                                             "-density",    "300",   "-quality",     "90"};
                    for (const QString& file : photos.Names().mid(first, kPerSheet))
                        arguments << photos.Path() + file;
                    arguments << out.filePath(QStringLiteral("sheet%1.jpg").arg(first / kPerSheet));
                    if (!bench::RunProgram(kMontage, arguments).ok)
                        return -1.0;
                }
                return SheetsTime(start, out.path(), "sheet*.jpg");
            }};
}

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    const bench::SideTimes times = bench::Interleave({RunSide(), MontageSide()});
    const double runMs = times.Median("run"), montageMs = times.Median("montage");
    std::printf(
        "median of %d runs in turn for %d photos on %d sheets: run %.0f ms (%.1f sheets/s), montage %.0f ms "
        "(%.1f sheets/s); run / montage = %.2f\n",
        bench::kRounds, kPhotos, kSheets, runMs, kSheets * 1000.0 / runMs, montageMs,
        kSheets * 1000.0 / montageMs, runMs / montageMs);
    return 0;
}
