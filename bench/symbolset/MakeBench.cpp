// Writes 1,000 EAN-13 and 1,000 Code 128 BMP files through Make and through libzint, then prints
// how many times as long libzint takes as Make for each, in real and in CPU time (the real time
// is mostly the file system's).
#include "barcode/symbolset/Make.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FilesPerRun = 1000;
constexpr int Height = 60;

std::string WorkDir() {
    static const std::string dir = [] {
        char name[] = "/tmp/symbolset_bench_XXXXXX";
        return std::string(mkdtemp(name));
    }();
    return dir;
}

std::string FilePath(int i) {
    return WorkDir() + "/" + std::to_string(i) + ".bmp";
}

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

void MakeFiles(benchmark::State& state, int type, std::string (*text)(int)) {
    for (auto _ : state)
        for (int i = 0; i < FilesPerRun; ++i)
            Make(text(i).c_str(), type, Height, FilePath(i).c_str());
}

// 1-pixel modules, no human-readable text, the same bar height, BMP output.
void ZintFiles(benchmark::State& state, int symbology, std::string (*text)(int)) {
    for (auto _ : state)
        for (int i = 0; i < FilesPerRun; ++i) {
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = symbology;
            symbol->scale = 0.5f;
            symbol->height = Height;
            symbol->show_hrt = 0;
            std::strcpy(symbol->outfile, FilePath(i).c_str());
            const std::string data = text(i);
            if (ZBarcode_Encode_and_Print(symbol, reinterpret_cast<const unsigned char*>(data.c_str()),
                                          static_cast<int>(data.size()), 0) >= ZINT_ERROR)
                state.SkipWithError(symbol->errtxt);
            ZBarcode_Delete(symbol);
        }
}

BENCHMARK_CAPTURE(MakeFiles, EAN13, 14, Ean13)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZintFiles, EAN13, BARCODE_EANX, Ean13)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MakeFiles, Code128, 6, Code128Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ZintFiles, Code128, BARCODE_CODE128, Code128Text)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's real time per run so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::pair<double, double>> times; // real, CPU
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"EAN13", "Code128"}) {
        const auto [makeReal, makeCpu] = reporter.times[std::string("MakeFiles/") + name];
        const auto [zintReal, zintCpu] = reporter.times[std::string("ZintFiles/") + name];
        if (makeReal > 0 && zintReal > 0)
            std::printf("%s, %d files: libzint / Make = %.2f in real time, %.2f in CPU time\n", name,
                        FilesPerRun, zintReal / makeReal, zintCpu / makeCpu);
    }
    std::filesystem::remove_all(WorkDir());
    benchmark::Shutdown();
}
