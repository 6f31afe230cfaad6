/*
 * Gives each process one temporary folder, made on first use by mkdtemp. Subfolders are emptied on
 * each request, and a single call removes the whole folder.
 */
#include "bench/support/Scratch.h"

#include <cstdlib>
#include <unistd.h>

namespace bench {

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zz-bench.XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why the string is writable; failing to
        // create the folder aborts the process.
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::filesystem::path EmptySubfolder(const std::string& name) {
    const std::filesystem::path folder = ScratchFolder() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return folder;
}

void RemoveScratchFolder() {
    std::filesystem::remove_all(ScratchFolder());
}

} // namespace bench
