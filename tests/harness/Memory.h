#pragma once

#include <fstream>
#include <string>
#include <sys/resource.h>

// The memory of the test process, to show that an operation stays within a bound however much
// a hostile input declares or a limit allows. Meant for a child process (a death test) of its
// own, whose memory no other test moves.
namespace zz::test {

// A number of kilobytes that /proc/self/status gives on the line starting with field, in
// bytes; -1 when it cannot be read.
inline long long StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(field.size())) * 1024;
    return -1;
}

// Starts the peak anew from the memory resident now; false when the system cannot.
inline bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// The peak resident memory since the last reset, in bytes; -1 when it cannot be read.
inline long long PeakMemoryBytes() {
    return StatusBytes("VmHWM:");
}

// Lets the process map no more than extraBytes beyond what it maps now, as a machine short of
// memory or an administrator's limit would; false when the limit cannot be set.
inline bool LimitAddressSpace(long long extraBytes) {
    const long long mapped = StatusBytes("VmSize:");
    const rlimit limit{rlim_t(mapped + extraBytes), rlim_t(mapped + extraBytes)};
    return mapped > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace zz::test
