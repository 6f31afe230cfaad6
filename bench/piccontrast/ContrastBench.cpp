// The contrast tool's folder worker over 200 dull JPEG photos of 600 x 800, stretched
// automatically into another folder (reports go nowhere), beside mogrify doing the same stretch
// on copies of the same files in one process: the levels found from the grey histogram
// (`-intensity Rec601Luma`, weights 0.299, 0.587, 0.114 against the worker's 0.30, 0.59, 0.11)
// with a third of a percent clipped at each end (`-contrast-stretch 0.33%x0.33%`), all channels
// by the same line, then taken to the worker's margins: -20 / 40 maps level lo to 60 and hi to
// 235 (`+level 23.53%,92.16%`). One difference remains: the worker carries tones beyond hi on up
// to 255 where mogrify stops at 235. Run from anywhere: build/bench/piccontrast_bench
// With `--peak FOLDER` it stretches the pictures of FOLDER once, on every lane, and prints the
// memory the run took at its peak.
#include "bench/support/Mogrify.h"
#include "bench/support/Photos.h"
#include "imgtools/PictureFolder.h"
#include "tools/piccontrast/Contrast.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <string_view>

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

// One run over the pictures of source into a fresh folder: the milliseconds it took, or -1 when
// a picture failed or the count differs from expected.
double StretchFolder(const QString& source, qsizetype expected) {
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
    const double ms = bench::TimeMs([&] {
        piccontrast::ContrastThread(
            job, [&](const piccontrast::IMG_INFO_OUT& r) { failed += !r.strError.isEmpty(); }, stop);
    });
    return failed > 0 || job.Files.size() != expected || QDir(out.path()).count() != expected + 2 ? -1 : ms;
}

// The worker's side: one run over the photos into a fresh folder.
bench::Side WorkerSide() {
    return {"worker", [] { return StretchFolder(Photos(), kPhotos); }};
}

} // namespace

int main(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--peak")
        return bench::PrintFolderPeak("ContrastThread", argv[2], imgtools::PictureLanes(),
                                      [](const QString& folder) {
                                          return StretchFolder(folder, imgtools::ListPictures(folder).size());
                                      });
    const bench::SideTimes times = bench::Interleave(
        {WorkerSide(), bench::MogrifySide("mogrify", Photos(), QStringLiteral("jpg"),
                                          {"-intensity", "Rec601Luma", "-contrast-stretch", "0.33%x0.33%",
                                           "+level", "23.53%,92.16%", "-quality", "90"})});
    bench::PrintAgainstMogrify(times, "worker", "mogrify", "ContrastThread", kPhotos);
    return 0;
}
