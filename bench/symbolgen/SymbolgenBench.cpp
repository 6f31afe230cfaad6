// Writes 1,000 PDF417 files of 100 bytes at 6 columns and level 2, once through Make and once
// through libzint's BMP output in the same process (zint's batch mode reads text lines, which
// random bytes are not), each time into an emptied folder, and prints Make's time against
// libzint's with the peak memory each adds to the process.
#include "barcode/symbolgen/Make.h"
#include "bench/support/Measure.h"
#include "bench/support/Scratch.h"
#include "bench/support/TimesReporter.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// One pass writes kFiles symbols, each made from kBytes of payload, with the same column count and
// level for both encoders.
constexpr int kFiles = 1000;
constexpr int kBytes = 100;
constexpr int kColumns = 6;
constexpr int kLevel = 2;
constexpr int kRowHeight = 3;

// Built once, on first use, with the fixed seed 100, so Make and libzint encode identical bytes in
// every run and repetition.
const std::vector<std::vector<unsigned char>>& Payloads() {
    static const auto payloads = [] {
        std::mt19937 random(100);
        std::vector<std::vector<unsigned char>> all(kFiles, std::vector<unsigned char>(kBytes));
        for (auto& payload : all)
            for (unsigned char& byte : payload)
                byte = static_cast<unsigned char>(random());
        return all;
    }();
    return payloads;
}

std::string OutputPath(const std::filesystem::path& folder, int i) {
    return (folder / ("s" + std::to_string(i) + ".bmp")).string();
}

void MakeFiles(const std::filesystem::path& folder) {
    for (int i = 0; i < kFiles; ++i)
        Make(Payloads()[i].data(), kBytes, OutputPath(folder, i).c_str(), kColumns, kLevel, kRowHeight);
}

bool ZintFiles(const std::filesystem::path& folder) {
    bool written = true;
    for (int i = 0; i < kFiles; ++i) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_PDF417;
        symbol->input_mode = DATA_MODE;
        symbol->option_1 = kLevel;
        symbol->option_2 = kColumns;
        symbol->scale = 0.5f; // one pixel a module, as Make draws
        // snprintf cuts the path to fit zint's fixed outfile buffer.
        std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", OutputPath(folder, i).c_str());
        // The call comes before && written, so a failure never skips the remaining files; written
        // stays false once any one of them fails.
        written = ZBarcode_Encode_and_Print(symbol, Payloads()[i].data(), kBytes, 0) < ZINT_ERROR && written;
        ZBarcode_Delete(symbol);
    }
    return written;
}

void BM_Make(benchmark::State& state) {
    for (auto _ : state) {
        // Emptying the folder happens with the clock paused, so only the writing is measured.
        state.PauseTiming();
        const std::filesystem::path folder = bench::EmptySubfolder("out");
        state.ResumeTiming();
        MakeFiles(folder);
    }
}

void BM_Zint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path folder = bench::EmptySubfolder("out");
        state.ResumeTiming();
        // One failed file marks the whole benchmark as errored.
        if (!ZintFiles(folder))
            state.SkipWithError("libzint failed");
    }
}

// Five repetitions give TimesReporter a median to keep.
BENCHMARK(BM_Make)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Zint)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Either benchmark may have been filtered out on the command line; the ratios and the memory
    // runs need both.
    if (reporter.Find("BM_Make") != nullptr && reporter.Find("BM_Zint") != nullptr) {
        // One more untimed pass of each writer, run only to measure the peak memory it adds.
        const long makeKiB = bench::PeakExtraKiB([] { MakeFiles(bench::EmptySubfolder("out")); });
        const long zintKiB = bench::PeakExtraKiB([] { ZintFiles(bench::EmptySubfolder("out")); });
        std::printf("\n%d files, median of 5 runs: Make / libzint = %s in real time, %.2f in CPU time; "
                    "peak memory added: Make %.1f MiB, libzint %.1f MiB\n",
                    kFiles, reporter.Ratio("BM_Make", "BM_Zint").c_str(),
                    reporter.Find("BM_Make")->cpu / reporter.Find("BM_Zint")->cpu, makeKiB / 1024.0,
                    zintKiB / 1024.0);
    }
    // Scratch files are removed only after the memory runs, which still write into them.
    bench::RemoveScratchFolder();
    benchmark::Shutdown();
    return 0;
}
