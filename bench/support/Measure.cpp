/*
 * Time and memory figures for the benches. Medians come from sorted copies, and this process's
 * extra memory comes from /proc/self/status after its peak is reset. Child programs are started
 * with posix_spawn and reaped with wait4, which gives their wall and CPU time and peak size.
 */
#include "bench/support/Measure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {
namespace {

// A size line of /proc/self/status ("VmRSS:", "VmHWM:") in KiB, -1 when missing.
long StatusKiB(const char* field) {
    long value = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::strncmp(line, field, length) == 0) {
                // strtol skips the spaces after the field name and stops at the unit, so "VmRSS:
                // 1234 kB" gives 1234.
                value = std::strtol(line + length, nullptr, 10);
                break;
            }
        std::fclose(status);
    }
    return value;
}

double Ms(const timeval& time) {
    return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

} // namespace

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For example, {3, 1, 2, 5} sorts to {1, 2, 3, 5}, and index 4 / 2 = 2 gives 3.
    return values[values.size() / 2];
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is counted in kilobytes.
    return usage.ru_maxrss;
}

long PeakExtraKiB(const std::function<void()>& work) {
    // Free memory an earlier case left goes back to the system, so this work's pages count.
    malloc_trim(0);
    // Writing 5 to clear_refs sets the peak (VmHWM) back to what is resident now.
    if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    const long before = StatusKiB("VmRSS:");
    work();
    const long peak = StatusKiB("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}

ProgramRun RunProgram(const std::vector<std::string>& arguments) {
    return RunProgramsTogether({arguments}).front();
}

std::vector<ProgramRun> RunProgramsTogether(const std::vector<std::vector<std::string>>& programs) {
    std::vector<ProgramRun> runs(programs.size());
    std::vector<pid_t> children(programs.size(), 0);
    // Every realMs is measured from this common start to the moment the loop below reaps that
    // child.
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < programs.size(); ++i) {
        std::vector<char*> argv;
        for (const std::string& argument : programs[i])
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // argv[0] is both the path run (with no PATH search) and the child's first argument. A
        // child that fails to start keeps pid 0, is never waited for, and its run stays not ok
        // with zero figures.
        if (posix_spawn(&children[i], argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            children[i] = 0;
    }
    for (size_t left = size_t(std::count_if(children.begin(), children.end(), [](pid_t c) { return c > 0; }));
         left > 0; --left) {
        int status = 0;
        rusage usage{};
        // wait4(-1) reaps whichever child ends first and gives that child's own usage. Its pid is
        // mapped back to an index so runs come out in the given order.
        const pid_t ended = wait4(-1, &status, 0, &usage);
        const auto child = std::find(children.begin(), children.end(), ended);
        if (ended <= 0 || child == children.end())
            break;
        ProgramRun& run = runs[size_t(child - children.begin())];
        run.realMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
        run.peakKiB = usage.ru_maxrss;
    }
    return runs;
}

void UseOffscreenPlatform() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace bench
