#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// Sides of a comparison run in turn, so that a load that comes and goes on a shared machine
// weighs on every side alike; each side's figure is the median of its runs.
namespace bench {

// The rounds a comparison runs at least: every side's median is taken over this many runs.
inline constexpr int kRounds = 5;

// One side: a run of its work, giving what it measures (the milliseconds that count, unless the
// comparison says otherwise; what it has to prepare can lie outside them) or a negative number
// when the run failed.
struct Side {
    std::string name;
    std::function<double()> run;
};

// The figures of each side's runs, by name, in the order they ran.
class SideTimes {
public:
    void Add(const std::string& name, double ms) { times_[name].push_back(ms); }
    // The median of name's runs; 0 when it never ran.
    double Median(const std::string& name) const;
    // The medians' ratio numerator / denominator.
    double Ratio(const std::string& numerator, const std::string& denominator) const;

private:
    std::map<std::string, std::vector<double>> times_;
};

// rounds rounds of every side once, the order turning by one each round so that no side always
// runs first or after the same other; a failed run ends the bench with its side's name. Each
// run's figure is printed with unit as it comes, and the machine's load before and after.
SideTimes Interleave(const std::vector<Side>& sides, int rounds = kRounds, const char* unit = "ms");

} // namespace bench
