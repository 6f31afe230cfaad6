#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

namespace bench {

// The least time of each case of a bench over its repetitions, in milliseconds, by name: what
// the benches that print "best of each" compare.
class BestTimes {
public:
    // ms becomes the time of state's iteration (a case with UseManualTime) and is kept.
    void Record(benchmark::State& state, const std::string& name, double ms);
    // Keeps ms when it is the least of name's so far.
    void Keep(const std::string& name, double ms);
    // The least time of name; nothing when it never ran (filtered out, or every run failed).
    std::optional<double> Of(const std::string& name) const;

private:
    std::map<std::string, double> best_;
};

} // namespace bench
