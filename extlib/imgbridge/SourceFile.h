#pragma once

#include "extlib/imgbridge/Scratch.h"

#include <string>

namespace imgbridge {

// Reads a whole regular file of at most maxBytes (never blocking on a FIFO); false otherwise.
bool ReadSource(const std::string& path, long long maxBytes, Scratch& bytes);

} // namespace imgbridge
