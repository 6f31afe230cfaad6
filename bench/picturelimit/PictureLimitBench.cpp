// What a small TIFF file declaring a huge picture costs: each file is converted to BMP in a
// child process of its own, through the conversion library as the tools call it and through
// Magick++ reading and writing the same file under its own default limits (the peer: what a
// decode that trusts the header costs). The children's peak resident size, time and the
// result are printed with the ratio of the peaks; the sides run in turn, the median of five
// peaks each.
//   picturelimit_bench                   the table
//   picturelimit_bench library SRC DST   one child: ImgToImg
//   picturelimit_bench magick SRC DST    one child: Magick++
#include "bench/support/Interleave.h"
#include "bench/support/Measure.h"
#include "bench/support/Photos.h"
#include "bench/support/Scratch.h"
#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "platform/fs/Files.h"
#include "platform/picture/tests/DeclaredPictures.h"

#include <Magick++.h>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Library(int argc, char** argv) {
    const auto gui = bench::StartGui(argc, argv);
    const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg});
    return bridge.ImgToImg(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), imgprc::FormatTif,
                           imgprc::FormatBmp, 0)
               ? 0
               : 1;
}

int ReadWithMagick(char** argv) {
    Magick::InitializeMagick(*argv);
    try {
        Magick::Image picture;
        picture.read(argv[2]);
        picture.write(std::string("BMP3:") + argv[3]);
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

struct Case {
    const char* name;
    uint32_t width, height;
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "library") == 0)
        return Library(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "magick") == 0)
        return ReadWithMagick(argv);

    const std::filesystem::path folder = bench::EmptySubfolder("picturelimit");
    const Case cases[] = {
        {"40 Mpx (8000 x 5000)", 8000, 5000},
        {"64 Mpx (8000 x 8000)", 8000, 8000},
        {"121 Mpx (11000 x 11000)", 11000, 11000},
    };
    const std::string self = std::filesystem::canonical("/proc/self/exe");
    std::printf("%-26s %10s | %-28s | %-28s | %s\n", "declared", "file", "library: peak, time, result",
                "Magick++: peak, time, result", "peak library / Magick++");
    for (const Case& c : cases) {
        const std::string source =
            (folder / (std::to_string(c.width) + "x" + std::to_string(c.height) + ".tif"));
        const QByteArray tiff = zz::picture::test::DeclaredTiff(c.width, c.height);
        zz::fs::WriteFileAtomic(QFile::decodeName(source.c_str()), tiff);
        const std::string target = (folder / "out.bmp");
        // A side's figure is its child's peak in KiB; a refusal is a result, not a failure.
        bench::ProgramRun library, magick;
        const auto side = [&](const char* name, bench::ProgramRun& run) {
            return bench::Side{name, [&, name] {
                                   run = bench::RunProgram({self, name, source, target});
                                   std::filesystem::remove(target);
                                   return double(run.peakKiB);
                               }};
        };
        const bench::SideTimes peaks =
            bench::Interleave({side("library", library), side("magick", magick)}, bench::kRounds, "KiB");
        const double ourPeak = peaks.Median("library"), peerPeak = peaks.Median("magick");
        std::printf("%-26s %7.0f KB | %7.1f MiB %7.0f ms %-8s | %7.1f MiB %7.0f ms %-8s | %.2f\n", c.name,
                    tiff.size() / 1024.0, ourPeak / 1024, library.realMs, library.ok ? "written" : "refused",
                    peerPeak / 1024, magick.realMs, magick.ok ? "written" : "refused", ourPeak / peerPeak);
    }
    bench::RemoveScratchFolder();
    return 0;
}
