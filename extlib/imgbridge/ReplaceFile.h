#pragma once

#include <functional>
#include <string>

namespace imgbridge {

// Reads a whole regular file of at most maxBytes; false otherwise.
bool ReadSource(const std::string& path, long long maxBytes, std::string& bytes);

// Replaces destination with what write puts into a fresh temporary file of the destination's
// folder (given its path), then renames it over destination: a failure leaves the old file
// untouched, and the source may be the destination itself. A replaced file keeps its mode.
bool ReplaceFile(const std::string& destination, const std::function<bool(const std::string&)>& write);

} // namespace imgbridge
