#pragma once

#include <filesystem>
#include <string>

// The files a benchmark writes: one private folder a run, removed at the end.
namespace bench {

// The run's folder under the system's temporary folder, made on first use.
const std::filesystem::path& ScratchFolder();

// The subfolder name of the run's folder, emptied and made anew, so a run writes new files
// rather than replacing the last run's.
std::filesystem::path EmptySubfolder(const std::string& name);

// Removes the run's folder with everything in it.
void RemoveScratchFolder();

} // namespace bench
