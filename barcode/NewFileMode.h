#pragma once

#include <cstdio>
#include <sys/types.h>

namespace barcode {

// The mode a new file of the calling process gets: 0666 less its umask. The umask is read from
// /proc without changing it, since umask() itself would race with calls on other threads.
inline mode_t NewFileMode() {
    unsigned mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(status);
    }
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace barcode
