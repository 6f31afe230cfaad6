#pragma once

#include <cstdint>
#include <vector>

// Drawing a PDF417 symbol and storing it as a 1-bit BMP file.
namespace symbolgen {

// Modules of one symbol row: start 17, left row indicator 17, 17 a codeword, right row
// indicator 17, stop 18.
constexpr int RowModules(int columns) {
    return 17 * columns + 69;
}

// Bytes of one stored BMP row of width pixels: whole 4-byte words.
constexpr int BmpStride(int width) {
    return width % 32 == 0 ? width / 8 : width / 32 * 4 + 4;
}

// The symbol one byte a module (1 = bar), row after row, RowModules(columns) a row, for a
// complete codeword list (its size a multiple of columns).
std::vector<std::uint8_t> Pdf417Modules(int columns, int ecLevel, const std::vector<std::int32_t>& codewords);

// The BMP file of the modules: with rowHeight 1 one pixel row per symbol row and no margin,
// otherwise rowHeight pixel rows per symbol row inside a white margin of 8 pixels left and
// right and 2 pixels above and below.
std::vector<std::uint8_t> Pdf417BmpFile(const std::vector<std::uint8_t>& modules, int rowModules, int rows,
                                        int rowHeight);

// Draws the complete codeword list and writes it whole to bmpPath, replacing what is there (a
// link is replaced, never followed); false when the file could not be written, leaving what was
// there.
bool Pdf417WriteBitmap(int columns, int ecLevel, const std::vector<std::int32_t>& codewords,
                       const char* bmpPath, int rowHeight);

} // namespace symbolgen
