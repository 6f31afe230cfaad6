// Each operation of the image library beside the same kind of operation in Magick++ on the same
// 3000 x 4000 picture in memory, and a memcpy of the pixel buffer as the floor. Magick++ is held
// to one thread, as the library has one. The ratios ours / Magick++ and ours / memcpy are
// printed after the table.
#include "imgprc/BitMap.h"
#include "imgprc/Contrast.h"
#include "imgprc/Resample.h"
#include "imgprc/Rotate.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 4000;

// A photograph-like picture: smooth gradients with some grain, rows top first, no padding.
std::vector<uint8_t> MakeTopDownPixels() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    uint32_t grain = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = static_cast<int>(grain >> 27) - 16;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<uint8_t>(std::clamp(40 + x * 150 / kWidth + noise, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(30 + y * 180 / kHeight + noise, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(60 + (x + y) * 120 / (kWidth + kHeight) + noise, 0, 255));
        }
    return pixels;
}

struct Pictures {
    imgprc::C24BitMap ours;
    Magick::Image magick;

    Pictures() {
        const std::vector<uint8_t> pixels = MakeTopDownPixels();
        ours.Create(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(ours.PixelAddress(0, y), &pixels[static_cast<size_t>(y) * kWidth * 3], kWidth * 3);
        magick.read(kWidth, kHeight, "BGR", Magick::CharPixel, pixels.data());
    }
};

Pictures& Source() {
    static Pictures pictures;
    return pictures;
}

// A private copy of the Magick++ picture, made outside the timing.
Magick::Image FreshMagick(benchmark::State& state) {
    state.PauseTiming();
    Magick::Image image(Source().magick);
    image.modifyImage();
    state.ResumeTiming();
    return image;
}

void FreshOurs(benchmark::State& state, imgprc::C24BitMap& picture) {
    state.PauseTiming();
    picture.CopyFrom(Source().ours);
    state.ResumeTiming();
}

void Memcpy(benchmark::State& state) {
    const imgprc::C24BitMap& source = Source().ours;
    const size_t bytes = static_cast<size_t>(source.nLineBytes) * source.nHeight;
    std::vector<uint8_t> target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.pBits.get(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

void OursRolRight90(benchmark::State& state) {
    imgprc::C24BitMap turned;
    for (auto _ : state)
        Source().ours.RolRight90(turned);
}

void MagickRotate90(benchmark::State& state) {
    for (auto _ : state) {
        Magick::Image image = FreshMagick(state);
        image.rotate(90);
    }
}

void OursRol180(benchmark::State& state) {
    imgprc::C24BitMap turned;
    for (auto _ : state)
        Source().ours.Rol180(turned);
}

void MagickRotate180(benchmark::State& state) {
    for (auto _ : state) {
        Magick::Image image = FreshMagick(state);
        image.rotate(180);
    }
}

void OursRolAngle30(benchmark::State& state) {
    imgprc::C24BitMap turned;
    for (auto _ : state)
        imgprc::RolAngle(Source().ours, turned, 30);
}

void MagickRotate30(benchmark::State& state) {
    for (auto _ : state) {
        Magick::Image image = FreshMagick(state);
        image.rotate(30);
    }
}

void OursResize(benchmark::State& state) {
    imgprc::C24BitMap resized;
    for (auto _ : state)
        imgprc::ResizeBitMap(Source().ours, resized, kWidth / 2, kHeight / 2);
}

// The whole file round trip the tools use: load, resample, save (the page cache holds both files).
void OursResizeBmpFile(benchmark::State& state) {
    char folder[] = "/tmp/imgprc_bench_XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string source = std::string(folder) + "/source.bmp";
    const std::string resized = std::string(folder) + "/resized.bmp";
    Source().ours.Save(source);
    for (auto _ : state)
        imgprc::ResizeBmpFile(source, resized, kWidth / 2, kHeight / 2);
    std::remove(source.c_str());
    std::remove(resized.c_str());
    ::rmdir(folder);
}

void MagickResizeTriangle(benchmark::State& state) {
    for (auto _ : state) {
        Magick::Image image = FreshMagick(state);
        image.filterType(Magick::TriangleFilter);
        image.resize(Magick::Geometry(kWidth / 2, kHeight / 2));
    }
}

void OursToGray(benchmark::State& state) {
    imgprc::C256BitMap grey;
    for (auto _ : state)
        imgprc::ToGray(Source().ours, grey);
}

void MagickGrayscale(benchmark::State& state) {
    for (auto _ : state) {
        Magick::Image image = FreshMagick(state);
        image.grayscale(MagickCore::Rec601LumaPixelIntensityMethod);
    }
}

void OursAutoContrast(benchmark::State& state) {
    imgprc::C24BitMap picture;
    for (auto _ : state) {
        FreshOurs(state, picture);
        imgprc::AutoContrast(picture, -2, 8);
    }
}

void MagickContrastStretch(benchmark::State& state) {
    const double clipped = static_cast<double>(kWidth) * kHeight / 300;
    for (auto _ : state) {
        Magick::Image image = FreshMagick(state);
        image.contrastStretch(clipped, static_cast<double>(kWidth) * kHeight - clipped);
    }
}

void OursAdjustContrast(benchmark::State& state) {
    imgprc::C24BitMap picture;
    for (auto _ : state) {
        FreshOurs(state, picture);
        imgprc::AdjustContrast(picture, 20, 5);
    }
}

void MagickLevel(benchmark::State& state) {
    for (auto _ : state) {
        Magick::Image image = FreshMagick(state);
        using MagickCore::Quantum; // QuantumRange names it unqualified
        image.level(0.1 * QuantumRange, 0.9 * QuantumRange);
    }
}

// Operations as (ours, Magick++) pairs, in the order of the report; the file round trip has no
// in-memory counterpart.
const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"OursRolRight90", "MagickRotate90"},  {"OursRol180", "MagickRotate180"},
    {"OursRolAngle30", "MagickRotate30"},  {"OursResize", "MagickResizeTriangle"},
    {"OursToGray", "MagickGrayscale"},     {"OursAutoContrast", "MagickContrastStretch"},
    {"OursAdjustContrast", "MagickLevel"}, {"OursResizeBmpFile", ""},
};

// Prints the usual table and keeps each benchmark's mean time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(OursRolRight90)->Unit(benchmark::kMillisecond);
BENCHMARK(MagickRotate90)->Unit(benchmark::kMillisecond);
BENCHMARK(OursRol180)->Unit(benchmark::kMillisecond);
BENCHMARK(MagickRotate180)->Unit(benchmark::kMillisecond);
BENCHMARK(OursRolAngle30)->Unit(benchmark::kMillisecond);
BENCHMARK(MagickRotate30)->Unit(benchmark::kMillisecond);
BENCHMARK(OursResize)->Unit(benchmark::kMillisecond);
BENCHMARK(OursResizeBmpFile)->Unit(benchmark::kMillisecond);
BENCHMARK(MagickResizeTriangle)->Unit(benchmark::kMillisecond);
BENCHMARK(OursToGray)->Unit(benchmark::kMillisecond);
BENCHMARK(MagickGrayscale)->Unit(benchmark::kMillisecond);
BENCHMARK(OursAutoContrast)->Unit(benchmark::kMillisecond);
BENCHMARK(MagickContrastStretch)->Unit(benchmark::kMillisecond);
BENCHMARK(OursAdjustContrast)->Unit(benchmark::kMillisecond);
BENCHMARK(MagickLevel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    Magick::InitializeMagick(*argv);
    Magick::ResourceLimits::thread(1);
    benchmark::Initialize(&argc, argv);
    Source();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A ratio whose benchmark did not run (filtered out) shows as "-".
    const auto ratio = [&reporter](const std::string& ours, const std::string& other) {
        const auto o = reporter.times.find(ours);
        const auto d = reporter.times.find(other);
        char text[32] = "-";
        if (o != reporter.times.end() && d != reporter.times.end())
            std::snprintf(text, sizeof text, "%.2f", o->second / d->second);
        return std::string(text);
    };
    std::printf("\n%-20s %12s %14s\n", "operation", "ours/Magick", "ours/memcpy");
    for (const auto& [ours, magick] : kPairs)
        std::printf("%-20s %12s %14s\n", ours.c_str(), ratio(ours, magick).c_str(),
                    ratio(ours, "Memcpy").c_str());
    benchmark::Shutdown();
    return 0;
}
