#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "platform/fs/Folders.h"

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
const QString kConvert = QStringLiteral("/usr/bin/convert-im6.q16"); // Debian's, not a wrapper

struct Photos {
    QTemporaryDir dir;
    QStringList jpegs;
};

// Photo-like content: a smooth background and a few shapes, so the JPEGs have real detail.
const Photos& TestPhotos() {
    static const Photos photos = [] {
        Photos made;
        for (int i = 0; i < kPhotos; ++i) {
            QImage photo(600, 800, QImage::Format_RGB32);
            QPainter painter(&photo);
            QLinearGradient background(0, 0, 600, 800);
            background.setColorAt(0, QColor::fromHsv(i % 360, 80, 230));
            background.setColorAt(1, QColor::fromHsv((i * 7) % 360, 160, 90));
            painter.fillRect(photo.rect(), background);
            painter.setBrush(QColor::fromHsv((i * 13) % 360, 200, 200));
            painter.drawEllipse(150, 150 + i % 50, 300, 380);
            painter.end();
            const QString path = made.dir.filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            photo.save(path, "JPG", 90);
            made.jpegs << path;
        }
        return made;
    }();
    return photos;
}

std::optional<double> libraryMs, convertMs;

void RecordTime(benchmark::State& state, std::optional<double>& slot,
                std::chrono::steady_clock::time_point start) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    slot = slot ? std::min(*slot, ms) : ms;
    state.counters["photos"] = kPhotos;
}

void BM_ImgToImgRoundTrip(benchmark::State& state) {
    const Photos& photos = TestPhotos();
    const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg});
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const QString& jpeg : photos.jpegs) {
            const QString bmp = imgprc::ChangeExt(jpeg, ".bmp");
            if (!bridge.ImgToImg(jpeg, bmp, imgprc::FormatJpg, imgprc::FormatBmp, 0) ||
                !bridge.ImgToImg(bmp, imgprc::ChangeExt(jpeg, "_lib.jpg"), imgprc::FormatBmp,
                                 imgprc::FormatJpg, 90))
                state.SkipWithError("conversion failed");
        }
        RecordTime(state, libraryMs, start);
    }
}

bool RunConvert(const QStringList& arguments) {
    return QProcess::execute(kConvert, arguments) == 0;
}

void BM_ConvertCommandRoundTrip(benchmark::State& state) {
    const Photos& photos = TestPhotos();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const QString& jpeg : photos.jpegs) {
            const QString bmp = imgprc::ChangeExt(jpeg, "_im.bmp");
            // BMP3 is the plain 54-byte-header form the library writes.
            if (!RunConvert({jpeg, "BMP3:" + bmp}) ||
                !RunConvert({bmp, "-quality", "90", imgprc::ChangeExt(jpeg, "_im.jpg")}))
                state.SkipWithError("convert failed");
        }
        RecordTime(state, convertMs, start);
    }
}

BENCHMARK(BM_ImgToImgRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ConvertCommandRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    zz::fs::SetProgramDir(QStringLiteral(ZZ_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (libraryMs && convertMs)
        std::printf(
            "best of each: ImgToImg %.0f ms, convert %.0f ms for %d photos; convert / ImgToImg = %.2f\n",
            *libraryMs, *convertMs, kPhotos, *convertMs / *libraryMs);
    return 0;
}
