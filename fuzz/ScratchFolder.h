#pragma once

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

// A private folder for the files a fuzz target writes, made on first use (in memory when the
// system offers /dev/shm) and removed with whatever it holds when the fuzzer exits, so a run
// leaves no scratch files behind. A fuzzer stopped for running out of memory exits without
// removing it: scripts/fuzz.sh therefore names a folder of its own (ZZ_FUZZ_SCRATCH) to make
// it in, and removes that whatever way the run ends.
namespace fuzz {

inline void RemoveFolder(const std::string& folder) {
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((folder + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

inline std::string ScratchParent() {
    if (const char* parent = std::getenv("ZZ_FUZZ_SCRATCH"); parent != nullptr && *parent != '\0')
        return parent;
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = ScratchParent() + "/zz-fuzz.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    static const bool removedAtExit = std::atexit([] { RemoveFolder(folder); }) == 0;
    (void)removedAtExit;
    return folder;
}

} // namespace fuzz
