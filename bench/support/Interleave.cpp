/*
 * Runs the sides of a comparison in turn and gathers their figures by name. Any negative figure
 * ends the process, and the load average is printed before and after the rounds.
 */
#include "bench/support/Interleave.h"

#include "bench/support/Measure.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

double SideTimes::Median(const std::string& name) const {
    const auto found = times_.find(name);
    // 0 stands for a name never added, since bench::Median needs at least one value.
    return found == times_.end() || found->second.empty() ? 0 : bench::Median(found->second);
}

double SideTimes::Ratio(const std::string& numerator, const std::string& denominator) const {
    return Median(numerator) / Median(denominator);
}

namespace {

// The machine's load averages as /proc/loadavg gives them, for the record beside the times.
void PrintLoad(const char* when) {
    char line[128] = "unknown";
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        // A failed read blanks the line; an unreadable file leaves "unknown".
        if (std::fgets(line, sizeof line, file) == nullptr)
            line[0] = 0;
        std::fclose(file);
    }
    std::printf("load average %s: %s", when, line);
}

} // namespace

SideTimes Interleave(const std::vector<Side>& sides, int rounds, const char* unit) {
    SideTimes times;
    PrintLoad("before");
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < sides.size(); ++i) {
            // With two sides, round 0 runs side 0 then 1 and round 1 runs side 1 then 0.
            const Side& side = sides[(i + static_cast<size_t>(round)) % sides.size()];
            const double figure = side.run();
            if (figure < 0) {
                std::fprintf(stderr, "%s failed\n", side.name.c_str());
                std::exit(1);
            }
            std::printf("round %d  %-24s %10.1f %s\n", round + 1, side.name.c_str(), figure, unit);
            std::fflush(stdout);
            times.Add(side.name, figure);
        }
    PrintLoad("after");
    return times;
}

} // namespace bench
