// Writes 1,000 PDF417 files of 100 bytes at 6 columns and level 2, once through Make and once
// through libzint's BMP output, and prints how many times longer libzint takes.
#include "barcode/symbolgen/Make.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 1000;
constexpr int kBytes = 100;
constexpr int kColumns = 6;
constexpr int kLevel = 2;
constexpr int kRowHeight = 3;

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

std::string OutputPath(int i) {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "symbolgen_bench.XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return (folder / ("s" + std::to_string(i) + ".bmp")).string();
}

void BM_Make(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < kFiles; ++i)
            Make(Payloads()[i].data(), kBytes, OutputPath(i).c_str(), kColumns, kLevel, kRowHeight);
}

void BM_Zint(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kFiles; ++i) {
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = BARCODE_PDF417;
            symbol->input_mode = DATA_MODE;
            symbol->option_1 = kLevel;
            symbol->option_2 = kColumns;
            symbol->scale = 0.5f; // one pixel a module, as Make draws
            std::snprintf(symbol->outfile, sizeof symbol->outfile, "%s", OutputPath(i).c_str());
            if (ZBarcode_Encode_and_Print(symbol, Payloads()[i].data(), kBytes, 0) >= ZINT_ERROR)
                state.SkipWithError(symbol->errtxt);
            ZBarcode_Delete(symbol);
        }
    }
}

BENCHMARK(BM_Make)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zint)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's real time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                realTime[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> realTime;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.realTime.count("BM_Make") && reporter.realTime.count("BM_Zint"))
        std::printf("libzint / Make: %.2f\n", reporter.realTime["BM_Zint"] / reporter.realTime["BM_Make"]);
    std::filesystem::remove_all(std::filesystem::path(OutputPath(0)).parent_path());
    benchmark::Shutdown();
    return 0;
}
