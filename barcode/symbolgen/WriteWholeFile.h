#pragma once

#include <cstddef>
#include <cstdint>

// Whole-file output of the barcode files.
namespace symbolgen {

// Writes the bytes as the file at path (owner read and write), replacing a file already there.
// The bytes go to a temporary file beside it that is renamed over path once complete, so a
// reader never sees a partial file. When anything fails nothing is left at path and false is
// returned: an absent file is the caller's only sign of failure.
bool WriteWholeFile(const std::uint8_t* bytes, std::size_t count, const char* path);

// Removes the file at path, if any, so that a stale symbol cannot pass for a new one.
void RemoveFile(const char* path);

} // namespace symbolgen
