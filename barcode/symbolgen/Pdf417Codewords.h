#pragma once

#include <cstdint>
#include <vector>

// The codewords of a PDF417 symbol before error correction: byte compaction only.
namespace symbolgen {

inline constexpr int kMaxColumns = 30;
inline constexpr int kMinRows = 3;
inline constexpr int kMaxRows = 90;
inline constexpr int kMaxSymbolCodewords = 928;

inline constexpr std::int32_t kLatchByte = 901;
inline constexpr std::int32_t kLatchByteSix = 924;
inline constexpr std::int32_t kPad = 900;

// The symbol length descriptor, the byte latch (924 when length is a multiple of 6, else 901),
// five base-900 digits for each whole group of six bytes, one codeword per remaining byte, and
// pads 900 until, with the level's error-correction codewords, the rows are full and at least
// three. The descriptor counts itself, the latch, the data and the pads. Empty when the symbol
// would need more than 928 codewords or more than 90 rows. columns 1 to 30, level 0 to 8.
std::vector<std::int32_t> Pdf417DataCodewords(const unsigned char* data, int length, int columns,
                                              int ecLevel);

} // namespace symbolgen
