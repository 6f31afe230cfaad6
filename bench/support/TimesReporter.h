#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// The console table as usual, and each benchmark's times kept for the ratios printed after
// it: the median of the repetitions when a benchmark repeats, else its one run, in the
// benchmark's own time unit.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    // Coloured on a terminal, plain into a file or pipe.
    TimesReporter();

    void ReportRuns(const std::vector<Run>& runs) override;

    // The times of the benchmark named by its function and arguments ("MakeFiles/EAN13"),
    // nullptr when it did not run (filtered out).
    const Times* Find(const std::string& name) const;

    // The real-time ratio of two benchmarks as text with two decimals, "-" when one of them
    // did not run.
    std::string Ratio(const std::string& numerator, const std::string& denominator) const;

private:
    std::map<std::string, Times> times_;
};

} // namespace bench
