// The rotation tool's folder worker over 200 JPEG photos of 600 x 800, turned a quarter
// clockwise into another folder (reports go nowhere), beside `mogrify -rotate 90 -quality 80`
// on copies of the same files in one process. Run from anywhere: build/bench/picrotate_bench
// With `--peak FOLDER` it turns the pictures of FOLDER once, on every lane, and prints the
// memory the run took at its peak.
#include "bench/support/Mogrify.h"
#include "bench/support/Photos.h"
#include "imgtools/PictureFolder.h"
#include "tools/picrotate/Rotation.h"

#include <QTemporaryDir>
#include <string_view>

namespace {

constexpr int kPhotos = 200;

QString Photos() {
    static const bench::PhotoFolder photos(kPhotos, bench::Portrait, "JPG", QStringLiteral("jpg"));
    return photos.Path();
}

// One run over the pictures of source into a fresh folder: the milliseconds it took, or -1 when
// a picture failed or the count differs from expected.
double TurnFolder(const QString& source, qsizetype expected) {
    QTemporaryDir out;
    picrotate::IMG_INFO_IN job;
    job.strSrcDir = source;
    job.strDstDir = out.path() + "/";
    job.nAngle = 90;
    job.Files = imgtools::ListPictures(source);
    int failed = 0;
    imgtools::StopFlag stop{false};
    const double ms = bench::TimeMs([&] {
        picrotate::RotateThread(
            job, [&](const picrotate::IMG_INFO_OUT& r) { failed += !r.strError.isEmpty(); }, stop);
    });
    return failed > 0 || job.Files.size() != expected ? -1 : ms;
}

// The worker's side: one run over the photos into a fresh folder.
bench::Side WorkerSide() {
    return {"worker", [] { return TurnFolder(Photos(), kPhotos); }};
}

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--peak")
        return bench::PrintFolderPeak(
            "RotateThread", argv[2], imgtools::PictureLanes(),
            [](const QString& folder) { return TurnFolder(folder, imgtools::ListPictures(folder).size()); });
    const bench::SideTimes times =
        bench::Interleave({WorkerSide(), bench::MogrifySide("mogrify", Photos(), QStringLiteral("jpg"),
                                                            {"-rotate", "90", "-quality", "80"})});
    bench::PrintAgainstMogrify(times, "worker", "mogrify", "RotateThread", kPhotos);
    return 0;
}
