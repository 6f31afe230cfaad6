#pragma once

#include <cstdint>

// The library's one export: a PDF417 symbol of a caller's bytes, written as a 1-bit BMP file.
extern "C" {

// Encodes length bytes of data in byte compaction with columns data columns (1 to 30) and
// error-correction level ecLevel (0 to 8), each symbol row rowHeight pixels high (1 to 1000),
// and writes the BMP file bmpPath. Nothing is reported: a length of 0 does nothing; any input
// that no standard symbol can hold, or a write that fails, leaves no file at bmpPath.
__attribute__((visibility("default"))) void Make(const unsigned char* data, std::int32_t length,
                                                 const char* bmpPath, std::int32_t columns,
                                                 std::int32_t ecLevel, std::int32_t rowHeight);
}

namespace symbolgen {

inline constexpr int kMaxRowHeight = 1000;

// Builds the codewords of the data with error correction and writes the symbol; false when
// the data does not fit into one symbol (nothing is written then) or the file could not be written.
bool MakePdf417Image(const unsigned char* data, int length, int columns, int ecLevel, const char* bmpPath,
                     int rowHeight);

} // namespace symbolgen
