// Each operation of the image library beside OpenCV doing the same work on the same 3000 x 4000
// 24-bit picture in memory: both work on 8 bits a channel, OpenCV is held to one thread as the
// library has one, and each side writes into a picture it allocates, as the library does. The
// floor is a copy of the pixels into a freshly allocated buffer. Each of ours runs in turn with
// its peer and the floor, 7 rounds; the medians give the ratios, printed beside each case's
// peak extra memory. Run by hand: build/bench/imgprc_bench [part of a case name]
#include "bench/support/Interleave.h"
#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "imgprc/BitMap.h"
#include "imgprc/Contrast.h"
#include "imgprc/Resample.h"
#include "imgprc/Rotate.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 4000;
constexpr int kRepetitions = 7;

// A photograph-like picture: smooth gradients with some grain, in both layouts (the library's
// rows bottom-up, OpenCV's top-down), the same pixels.
struct Pictures {
    imgprc::C24BitMap ours;
    cv::Mat peer = cv::Mat(kHeight, kWidth, CV_8UC3);

    Pictures() {
        ours.Create(kWidth, kHeight);
        uint32_t grain = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                grain = grain * 1103515245u + 12345u;
                const int noise = static_cast<int>(grain >> 27) - 16;
                uint8_t* p = peer.ptr<uint8_t>(y) + 3 * x;
                p[0] = static_cast<uint8_t>(std::clamp(40 + x * 150 / kWidth + noise, 0, 255));
                p[1] = static_cast<uint8_t>(std::clamp(30 + y * 180 / kHeight + noise, 0, 255));
                p[2] =
                    static_cast<uint8_t>(std::clamp(60 + (x + y) * 120 / (kWidth + kHeight) + noise, 0, 255));
                std::memcpy(ours.PixelAddress(x, y), p, 3);
            }
    }
};

const Pictures& Source() {
    static const Pictures pictures;
    return pictures;
}

size_t PixelBytes() {
    return static_cast<size_t>(Source().ours.nLineBytes) * Source().ours.nHeight;
}

// The floor: what any operation that writes a new picture of this size pays at least.
void CopyToNewBuffer() {
    const std::unique_ptr<uint8_t[]> target(new uint8_t[PixelBytes()]);
    std::memcpy(target.get(), Source().ours.pBits.get(), PixelBytes());
    benchmark::DoNotOptimize(target.get());
    benchmark::ClobberMemory();
}

// One case: the work, and what has to be fresh before each run of it (outside the timing).
struct Case {
    const char* name;
    void (*work)();
    void (*prepare)() = nullptr;
};

// The in-place contrast operations change their picture, so each run starts from a fresh copy.
imgprc::C24BitMap ourCopy;
cv::Mat peerCopy;
void PrepareOurCopy() {
    ourCopy.CopyFrom(Source().ours);
}
void PreparePeerCopy() {
    Source().peer.copyTo(peerCopy);
}

// The half-size resize of the library samples source pixel 2i: OpenCV's nearest neighbour gives
// the same pixels; its bilinear filter centres pixels and so averages four (not the same filter).
const Case kCases[] = {
    {"CopyToNewBuffer", CopyToNewBuffer},
    {"OursRolRight90",
     [] {
         imgprc::C24BitMap turned;
         Source().ours.RolRight90(turned);
     }},
    {"CvRotate90",
     [] {
         cv::Mat turned;
         cv::rotate(Source().peer, turned, cv::ROTATE_90_CLOCKWISE);
     }},
    {"OursRol180",
     [] {
         imgprc::C24BitMap turned;
         Source().ours.Rol180(turned);
     }},
    {"CvRotate180",
     [] {
         cv::Mat turned;
         cv::rotate(Source().peer, turned, cv::ROTATE_180);
     }},
    {"OursRolAngle30",
     [] {
         imgprc::C24BitMap turned;
         imgprc::RolAngle(Source().ours, turned, 30);
     }},
    {"CvWarpAffine30",
     [] {
         // The library's turn about the top-left corner on the same canvas, edge pixels beyond it:
         // destination (x, y) samples source (x cos + y sin, y cos - x sin), bilinearly.
         const double radians = 30 * M_PI / 180;
         const cv::Matx23d map(std::cos(radians), std::sin(radians), 0, -std::sin(radians), std::cos(radians),
                               0);
         cv::Mat turned;
         cv::warpAffine(Source().peer, turned, map, Source().peer.size(),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
     }},
    {"OursResizeHalf",
     [] {
         imgprc::C24BitMap half;
         imgprc::ResizeBitMap(Source().ours, half, kWidth / 2, kHeight / 2);
     }},
    {"CvResizeNearest",
     [] {
         cv::Mat half;
         cv::resize(Source().peer, half, {kWidth / 2, kHeight / 2}, 0, 0, cv::INTER_NEAREST);
     }},
    {"CvResizeBilinear",
     [] {
         cv::Mat half;
         cv::resize(Source().peer, half, {kWidth / 2, kHeight / 2}, 0, 0, cv::INTER_LINEAR);
     }},
    {"OursToGray",
     [] {
         imgprc::C256BitMap grey;
         imgprc::ToGray(Source().ours, grey);
     }},
    {"CvBgrToGray",
     [] {
         cv::Mat grey;
         cv::cvtColor(Source().peer, grey, cv::COLOR_BGR2GRAY);
     }},
    {"OursAutoContrast", [] { imgprc::AutoContrast(ourCopy, -2, 8); }, PrepareOurCopy},
    {"CvAutoContrast",
     [] {
         // The same steps: grey levels, their histogram, the clipped levels, one table for all channels.
         cv::Mat grey;
         cv::cvtColor(peerCopy, grey, cv::COLOR_BGR2GRAY);
         const int channels[] = {0};
         const int bins[] = {256};
         const float range[] = {0, 256};
         const float* ranges[] = {range};
         cv::Mat histogram;
         cv::calcHist(&grey, 1, channels, cv::Mat(), histogram, 1, bins, ranges);
         const double limit = static_cast<double>(kWidth) * kHeight / 300;
         int lo = 0;
         for (double counted = 0; lo < 255 && (counted += histogram.at<float>(lo)) <= limit;)
             ++lo;
         int hi = 255;
         for (double counted = 0; hi > 0 && (counted += histogram.at<float>(hi)) <= limit;)
             --hi;
         cv::Mat table(1, 256, CV_8U);
         for (int v = 0; v < 256; ++v)
             table.at<uint8_t>(v) =
                 cv::saturate_cast<uint8_t>((255 - 16) * (v - lo) / std::max(1, hi - lo) + 10);
         cv::LUT(peerCopy, table, peerCopy);
     },
     PreparePeerCopy},
    {"OursAdjustContrast", [] { imgprc::AdjustContrast(ourCopy, 20, 5); }, PrepareOurCopy},
    {"CvAdjustContrast",
     [] {
         // Each channel's range in one pass over the pixels as rows of three, then one table a
         // channel, applied in place.
         const cv::Mat channels = peerCopy.reshape(1, static_cast<int>(peerCopy.total()));
         cv::Mat low;
         cv::Mat high;
         cv::reduce(channels, low, 0, cv::REDUCE_MIN);
         cv::reduce(channels, high, 0, cv::REDUCE_MAX);
         cv::Mat table(1, 256, CV_8UC3);
         for (int c = 0; c < 3; ++c) {
             const double lo = low.at<uint8_t>(c);
             const double hi = high.at<uint8_t>(c);
             const double scale = hi > lo ? (hi - lo + 40) / (hi - lo) : 1;
             for (int v = 0; v < 256; ++v)
                 table.at<cv::Vec3b>(v)[c] =
                     cv::saturate_cast<uint8_t>((v - (lo + hi) / 2) * scale + (lo + hi) / 2 + 5);
         }
         cv::LUT(peerCopy, table, peerCopy);
     },
     PreparePeerCopy},
    {"OursResizeBmpFile",
     [] {
         // The whole file round trip the tools run: load, resample, save (the page cache holds
         // both files).
         if (!imgprc::ResizeBmpFile((bench::ScratchFolder() / "source.bmp").string(),
                                    (bench::ScratchFolder() / "half.bmp").string(), kWidth / 2, kHeight / 2))
             std::abort();
     },
     [] {
         if (!std::filesystem::exists((bench::ScratchFolder() / "source.bmp").string()) &&
             !Source().ours.Save((bench::ScratchFolder() / "source.bmp").string()))
             std::abort();
     }},
};

// A case as a side of a comparison: what it needs fresh is prepared outside the time.
bench::Side SideOf(const Case& c) {
    return {c.name, [&c] {
                if (c.prepare != nullptr)
                    c.prepare();
                return bench::TimeMs(c.work);
            }};
}

const Case& CaseNamed(const char* name) {
    for (const Case& c : kCases)
        if (std::string(c.name) == name)
            return c;
    std::abort();
}

// Ours beside its peer, in the order of the report.
const std::array<std::pair<const char*, const char*>, 9> kPairs = {{
    {"OursRolRight90", "CvRotate90"},
    {"OursRol180", "CvRotate180"},
    {"OursRolAngle30", "CvWarpAffine30"},
    {"OursResizeHalf", "CvResizeNearest"},
    {"OursResizeHalf", "CvResizeBilinear"},
    {"OursToGray", "CvBgrToGray"},
    {"OursAutoContrast", "CvAutoContrast"},
    {"OursAdjustContrast", "CvAdjustContrast"},
    {"OursResizeBmpFile", nullptr},
}};

long PeakExtraMiB(const Case& c) {
    if (c.prepare != nullptr)
        c.prepare();
    return bench::PeakExtraKiB(c.work) / 1024;
}

} // namespace

// With an argument, only the pairs whose case names contain it.
int main(int argc, char** argv) {
    cv::setNumThreads(1);
    const std::string only = argc > 1 ? argv[1] : "";
    Source();
    struct Line {
        const char* ours;
        const char* peer;
        double ratio;
        double floorRatio;
    };
    std::vector<Line> lines;
    for (const auto& [ours, peer] : kPairs) {
        if (!only.empty() && std::string(ours).find(only) == std::string::npos &&
            (peer == nullptr || std::string(peer).find(only) == std::string::npos))
            continue;
        std::vector<bench::Side> sides = {SideOf(CaseNamed(ours)), SideOf(CaseNamed("CopyToNewBuffer"))};
        if (peer != nullptr)
            sides.push_back(SideOf(CaseNamed(peer)));
        const bench::SideTimes times = bench::Interleave(sides, kRepetitions);
        lines.push_back({ours, peer, peer != nullptr ? times.Ratio(ours, peer) : 0,
                         times.Ratio(ours, "CopyToNewBuffer")});
    }

    std::printf("\nmedian of %d runs in turn with the peer and the floor; peak extra memory of one run\n",
                kRepetitions);
    std::printf("%-20s %-18s %10s %12s %10s %10s\n", "ours", "peer", "ours/peer", "ours/floor", "ours MiB",
                "peer MiB");
    for (const Line& line : lines) {
        char ratio[16] = "-";
        char peerMiB[16] = "-";
        if (line.peer != nullptr) {
            std::snprintf(ratio, sizeof ratio, "%.2f", line.ratio);
            std::snprintf(peerMiB, sizeof peerMiB, "%ld", PeakExtraMiB(CaseNamed(line.peer)));
        }
        std::printf("%-20s %-18s %10s %12.2f %10ld %10s\n", line.ours, line.peer != nullptr ? line.peer : "-",
                    ratio, line.floorRatio, PeakExtraMiB(CaseNamed(line.ours)), peerMiB);
    }
    bench::RemoveScratchFolder();
    return 0;
}
