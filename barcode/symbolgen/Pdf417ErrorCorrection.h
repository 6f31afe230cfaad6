#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Reed-Solomon error correction of PDF417 over GF(929) (ISO/IEC 15438).
namespace symbolgen {

inline constexpr int kMaxEcLevel = 8;

// The number of error-correction codewords of a level, 2^(level + 1).
constexpr int Pdf417EcCount(int ecLevel) {
    return 2 << ecLevel;
}

// The generator polynomial of a level 0 to 8, the product of (x - 3^i) for i = 1 .. count,
// as its coefficients modulo 929 from x^0 up to x^(count - 1); the leading 1 is left out.
std::span<const int> Pdf417Coefficients(int ecLevel);

// Appends the level's error-correction codewords to codewords (descriptor, latch, data and
// pads), highest power first, so the whole sequence read as a polynomial vanishes at 3^1 .. 3^count.
void Pdf417ErrorCorrection(int ecLevel, std::vector<std::int32_t>& codewords);

} // namespace symbolgen
