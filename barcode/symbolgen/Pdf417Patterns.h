#pragma once

#include <cstdint>

// The bar-space patterns of PDF417 (ISO/IEC 15438): each value holds the modules of one
// pattern, first module in the highest used bit, 1 = bar, 0 = space.
namespace symbolgen {

inline constexpr int kPdf417Codewords = 929;
inline constexpr int kCodewordModules = 17;

// Codeword patterns of clusters 0, 3 and 6 in codeword order; symbol row r uses table r mod 3.
extern const std::uint32_t kPdf417Patterns[3][kPdf417Codewords];

// Start pattern: bar 8, space 1, bar 1, space 1, bar 1, space 1, bar 1, space 3.
inline constexpr std::uint32_t kStartPattern = 0x1fea8;
inline constexpr int kStartModules = 17;

// Stop pattern: bar 7, space 1, bar 1, space 3, bar 1, space 1, bar 1, space 2, bar 1.
inline constexpr std::uint32_t kStopPattern = 0x3fa29;
inline constexpr int kStopModules = 18;

} // namespace symbolgen
