/*
 * Keeps, by case name, the least milliseconds any repetition reported; Record also gives the time
 * to Google Benchmark as the iteration's manual time.
 */
#include "bench/support/BestTimes.h"

#include <algorithm>

namespace bench {

void BestTimes::Record(benchmark::State& state, const std::string& name, double ms) {
    state.SetIterationTime(ms / 1000);
    Keep(name, ms);
}

void BestTimes::Keep(const std::string& name, double ms) {
    // emplace inserts only a name's first time and otherwise reports false, leaving the min below
    // to decide.
    const auto [at, first] = best_.emplace(name, ms);
    if (!first)
        at->second = std::min(at->second, ms);
}

std::optional<double> BestTimes::Of(const std::string& name) const {
    const auto found = best_.find(name);
    return found == best_.end() ? std::nullopt : std::optional<double>(found->second);
}

} // namespace bench
