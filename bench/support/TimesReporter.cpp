/*
 * Prints Google Benchmark's usual console table and also records each benchmark's adjusted real
 * and CPU times, keyed by function name plus arguments, so main can look them up and print ratios
 * once every benchmark has run. Only single iteration runs and the median aggregate are recorded.
 * A later entry with the same key replaces an earlier one.
 */
#include "bench/support/TimesReporter.h"

#include <cstdio>
#include <unistd.h>

namespace bench {
namespace {

// The function and its arguments, without the iteration and repetition settings.
std::string Name(const benchmark::BenchmarkReporter::Run& run) {
    const auto& name = run.run_name;
    // For example, function "F" with args "8" gives "F/8"; with no args it gives just "F".
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

} // namespace

// Colour escapes go out only when stdout is a terminal.
TimesReporter::TimesReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void TimesReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Repetitions share one key, so a median reported after them replaces the last
        // repetition's times.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Iteration || median)
            times_[Name(run)] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
}

const TimesReporter::Times* TimesReporter::Find(const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? nullptr : &found->second;
}

std::string TimesReporter::Ratio(const std::string& numerator, const std::string& denominator) const {
    const Times* top = Find(numerator);
    const Times* bottom = Find(denominator);
    char text[32] = "-";
    // The real > 0 test keeps the division defined; for example, 120 over 80 prints "1.50".
    if (top != nullptr && bottom != nullptr && bottom->real > 0)
        std::snprintf(text, sizeof text, "%.2f", top->real / bottom->real);
    return text;
}

} // namespace bench
