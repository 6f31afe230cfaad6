// The conversion tool's folder worker over 200 BMP photos of 600 x 800, converted to PNG and to
// TIFF with PackBits into another folder (reports go nowhere), beside `mogrify -format png` and
// `mogrify -format tif -compress RLE` (PackBits) on copies of the same files in one process.
// Run from anywhere: build/bench/picconvert_bench
// With `--peak FOLDER` it converts the pictures of FOLDER to PNG once, on every lane, and prints
// the memory the run took at its peak.
#include "bench/support/Mogrify.h"
#include "bench/support/Photos.h"
#include "tools/picconvert/Conversion.h"

#include <QTemporaryDir>
#include <string>
#include <string_view>

namespace {

constexpr int kPhotos = 200;
constexpr int kPackBits = 32773;

QString Photos() {
    static const bench::PhotoFolder photos(kPhotos, bench::Portrait, "BMP", QStringLiteral("bmp"));
    return photos.Path();
}

// One run of the worker over the pictures of source into a fresh folder: its time in ms, or -1
// when a file failed or was missing.
double ConvertFolder(const QString& source, imgprc::ImageFormat target, const QString& ext, int option,
                     qsizetype expected) {
    QTemporaryDir out;
    picconvert::ConvertJob job;
    job.SourceFolder = source;
    job.ExportFolder = out.path() + "/";
    job.TargetExt = ext;
    job.TargetFormat = target;
    job.TiffCompression = option;
    job.Files = picconvert::ListSources(source, imgprc::FormatUnknown);
    int failed = 0;
    imgtools::StopFlag stop{false};
    const double ms = bench::TimeMs([&] {
        picconvert::ConvertThread(
            job, [&](const picconvert::ConvertReport& r) { failed += !r.Error.isEmpty(); }, stop);
    });
    return failed > 0 || job.Files.size() != expected ? -1 : ms;
}

// The worker's side name: one run over the photos into a fresh folder.
bench::Side WorkerSide(const std::string& name, imgprc::ImageFormat target, const QString& ext, int option) {
    return {name, [=] { return ConvertFolder(Photos(), target, ext, option, kPhotos); }};
}

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--peak")
        return bench::PrintFolderPeak(
            "ConvertThread to PNG", argv[2], imgtools::PictureLanes(), [](const QString& folder) {
                return ConvertFolder(folder, imgprc::FormatPng, QStringLiteral("PNG"), 0,
                                     picconvert::ListSources(folder, imgprc::FormatUnknown).size());
            });
    const bench::SideTimes times = bench::Interleave(
        {WorkerSide("worker png", imgprc::FormatPng, QStringLiteral("PNG"), 0),
         bench::MogrifySide("mogrify png", Photos(), QStringLiteral("bmp"), {"-format", "png"}),
         WorkerSide("worker tiff", imgprc::FormatTif, QStringLiteral("TIF"), kPackBits),
         bench::MogrifySide("mogrify tiff", Photos(), QStringLiteral("bmp"),
                            {"-format", "tif", "-compress", "RLE"})});
    bench::PrintAgainstMogrify(times, "worker png", "mogrify png", "ConvertThread", kPhotos, "BMP to PNG");
    bench::PrintAgainstMogrify(times, "worker tiff", "mogrify tiff", "ConvertThread", kPhotos,
                               "BMP to TIFF (PackBits)");
    return 0;
}
