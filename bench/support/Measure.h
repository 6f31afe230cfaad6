#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Times, memory and program runs for the benchmarks, which print memory beside their times.
namespace bench {

// The milliseconds passed since start, by the steady clock.
inline double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The milliseconds run() takes.
template <class Run> double TimeMs(Run&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return MsSince(start);
}

// The middle value of values (of an even count, the upper of the two middle ones); values must
// not be empty.
double Median(std::vector<double> values);

// The memory, in KiB, that work needs at its peak beyond what the process held before it: free
// memory is given back to the system, the peak resident size is reset, work runs once, and the
// new peak is taken against the resident size before. -1 when the figures cannot be read.
long PeakExtraKiB(const std::function<void()>& work);

// A program run to its end: whether it exited with 0, its wall and CPU (user + system) time in
// milliseconds and its peak resident size in KiB.
struct ProgramRun {
    bool ok = false;
    double realMs = 0;
    double cpuMs = 0;
    long peakKiB = 0;
};
ProgramRun RunProgram(const std::vector<std::string>& arguments);

// Programs started together and each run to its end, so a load that comes and goes on a shared
// machine weighs on all of them alike; their runs in the order given.
std::vector<ProgramRun> RunProgramsTogether(const std::vector<std::vector<std::string>>& programs);

// This process's peak resident size so far, in KiB.
long PeakKiB();

// Qt's GUI module without a display: every bench that starts it calls this first.
void UseOffscreenPlatform();

} // namespace bench
