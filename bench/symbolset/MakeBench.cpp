// Writes 1,000 EAN-13 and 1,000 Code 128 BMP files through Make, and the same bars through zint's
// batch mode (one zint process reading the 1,000 texts from a file, one file a line), each time
// into an emptied folder, and prints how long Make takes against zint, in real time (mostly the
// file system's) and in CPU time, and the peak memory of each. zint writes 1-bit files at one
// pixel a module, without quiet zones, text or guard-bar descent, where Make writes 8-bit files
// (eight times the pixel bytes): the same EAN-13 bars; for Code 128 zint chooses its own code
// sets, so its bars for the same text can differ from Make's.
#include "barcode/symbolset/Make.h"
#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "bench/support/TimesReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 1000;
constexpr int kHeight = 60;
const char* const kZint = "/usr/bin/zint";

struct Symbology {
    const char* name;
    int makeType;
    const char* zintType;
    std::string (*text)(int);
};

// Twelve digits and their EAN check digit.
std::string Ean13(int i) {
    char digits[13];
    std::snprintf(digits, sizeof digits, "590123%06d", i);
    int sum = 0;
    for (int k = 0; k < 12; ++k)
        sum += (digits[k] - '0') * (k % 2 == 0 ? 1 : 3);
    return std::string(digits) + static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string Code128Text(int i) {
    return "ITEM-" + std::to_string(100000 + i);
}

const Symbology kSymbologies[] = {{"EAN13", 14, "EANX", Ean13}, {"Code128", 6, "CODE128", Code128Text}};

void MakeFiles(const Symbology& symbology, const std::filesystem::path& folder) {
    for (int i = 0; i < kFiles; ++i)
        Make(symbology.text(i).c_str(), symbology.makeType, kHeight,
             (folder / (std::to_string(i) + ".bmp")).c_str());
}

std::vector<std::string> ZintBatch(const Symbology& symbology, const std::filesystem::path& folder) {
    const std::filesystem::path input = bench::ScratchFolder() / (std::string(symbology.name) + ".txt");
    if (!std::filesystem::exists(input)) {
        std::ofstream lines(input);
        for (int i = 0; i < kFiles; ++i)
            lines << symbology.text(i) << '\n';
    }
    return {kZint,
            "--batch",
            "--barcode=" + std::string(symbology.zintType),
            "--height=" + std::to_string(kHeight),
            "--scale=0.5", // one pixel a module
            "--notext",
            "--noquietzones",
            "--guarddescent=0",
            "--filetype=BMP",
            "--output=" + (folder / "~~~~.bmp").string(),
            "--input=" + input.string()};
}

void BM_Make(benchmark::State& state, const Symbology& symbology) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path folder = bench::EmptySubfolder("out");
        state.ResumeTiming();
        MakeFiles(symbology, folder);
    }
}

// The process runs outside the benchmark's own clock, so its times are set by hand: real time
// as measured around it, CPU time as the child used it.
void BM_ZintBatch(benchmark::State& state, const Symbology& symbology) {
    for (auto _ : state) {
        const bench::ProgramRun run = bench::RunProgram(ZintBatch(symbology, bench::EmptySubfolder("out")));
        if (!run.ok)
            state.SkipWithError("zint failed");
        state.SetIterationTime(run.realMs / 1000);
        state.counters["child_cpu_ms"] = run.cpuMs;
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const Symbology& symbology : kSymbologies) {
        benchmark::RegisterBenchmark((std::string("BM_Make/") + symbology.name).c_str(), BM_Make, symbology)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5);
        benchmark::RegisterBenchmark((std::string("BM_ZintBatch/") + symbology.name).c_str(), BM_ZintBatch,
                                     symbology)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Repetitions(5);
    }
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%d files, real time: median of 5 runs; memory and CPU time of one more run: what\n"
                "Make adds to this process at its peak, and the zint process's peak\n",
                kFiles);
    std::printf("%-8s %10s %14s %14s %12s %12s\n", "", "Make/zint", "Make CPU ms", "zint CPU ms", "Make MiB",
                "zint MiB");
    for (const Symbology& symbology : kSymbologies) {
        const std::string make = std::string("BM_Make/") + symbology.name;
        const std::string zint = std::string("BM_ZintBatch/") + symbology.name;
        if (reporter.Find(make) == nullptr || reporter.Find(zint) == nullptr)
            continue;
        const std::filesystem::path folder = bench::EmptySubfolder("out");
        const long makeKiB = bench::PeakExtraKiB([&] { MakeFiles(symbology, folder); });
        const bench::ProgramRun zintRun =
            bench::RunProgram(ZintBatch(symbology, bench::EmptySubfolder("out")));
        std::printf("%-8s %10s %14.0f %14.0f %12.1f %12.1f\n", symbology.name,
                    reporter.Ratio(make, zint).c_str(), reporter.Find(make)->cpu, zintRun.cpuMs,
                    makeKiB / 1024.0, zintRun.peakKiB / 1024.0);
    }
    bench::RemoveScratchFolder();
    benchmark::Shutdown();
    return 0;
}
