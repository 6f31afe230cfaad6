#include "barcode/symbolgen/Pdf417Bitmap.h"

#include "barcode/symbolgen/Pdf417Patterns.h"
#include "platform/fs/ReplaceFile.h"

#include <algorithm>

namespace symbolgen {
namespace {

constexpr int kHeaderBytes = 62;
constexpr int kMarginPixels = 8;
constexpr int kMarginRows = 2;
constexpr std::uint32_t kPixelsPerMetre = 3780;

std::uint8_t* AppendPattern(std::uint32_t pattern, int modules, std::uint8_t* out) {
    for (int bit = modules - 1; bit >= 0; --bit)
        *out++ = pattern >> bit & 1;
    return out;
}

struct RowIndicators {
    int left;
    int right;
};

// The row indicators carry the row count, the column count and the level, spread over the
// three clusters so that any three consecutive rows give all of them.
RowIndicators RowIndicatorsOf(int row, int rows, int columns, int ecLevel) {
    const int base = 30 * (row / 3);
    const int rowsValue = base + (rows - 1) / 3;
    const int columnsValue = base + columns - 1;
    const int levelValue = base + 3 * ecLevel + (rows - 1) % 3;
    switch (row % 3) {
    case 0:
        return {rowsValue, columnsValue};
    case 1:
        return {levelValue, rowsValue};
    default:
        return {columnsValue, levelValue};
    }
}

void PutLittleEndian(std::uint8_t* out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void WriteHeader(std::uint8_t* out, int width, int height, std::uint32_t imageBytes) {
    out[0] = 'B';
    out[1] = 'M';
    PutLittleEndian(out + 2, kHeaderBytes + imageBytes, 4);
    PutLittleEndian(out + 10, kHeaderBytes, 4);
    PutLittleEndian(out + 14, 40, 4);
    PutLittleEndian(out + 18, width, 4);
    PutLittleEndian(out + 22, height, 4);
    PutLittleEndian(out + 26, 1, 2);
    PutLittleEndian(out + 28, 1, 2);
    PutLittleEndian(out + 34, imageBytes, 4);
    PutLittleEndian(out + 38, kPixelsPerMetre, 4);
    PutLittleEndian(out + 42, kPixelsPerMetre, 4);
    // Palette entry 0 is white, entry 1 black, so a set bit is a bar.
    std::fill(out + 54, out + 57, 255);
}

// One symbol row packed eight modules a byte from byte firstByte of the stored row, first
// module in the most significant bit; the stored row starts all zero (white).
void PackRow(const std::uint8_t* modules, int count, int firstByte, std::uint8_t* row) {
    for (int i = 0; i < count; ++i)
        if (modules[i])
            row[firstByte + i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
}

} // namespace

std::vector<std::uint8_t> Pdf417Modules(int columns, int ecLevel,
                                        const std::vector<std::int32_t>& codewords) {
    const int rows = static_cast<int>(codewords.size()) / columns;
    std::vector<std::uint8_t> modules(static_cast<std::size_t>(rows) * RowModules(columns));
    std::uint8_t* out = modules.data();
    for (int row = 0; row < rows; ++row) {
        const std::uint32_t* patterns = kPdf417Patterns[row % 3];
        const RowIndicators indicators = RowIndicatorsOf(row, rows, columns, ecLevel);
        out = AppendPattern(kStartPattern, kStartModules, out);
        out = AppendPattern(patterns[indicators.left], kCodewordModules, out);
        for (int column = 0; column < columns; ++column)
            out = AppendPattern(patterns[codewords[row * columns + column]], kCodewordModules, out);
        out = AppendPattern(patterns[indicators.right], kCodewordModules, out);
        out = AppendPattern(kStopPattern, kStopModules, out);
    }
    return modules;
}

std::vector<std::uint8_t> Pdf417BmpFile(const std::vector<std::uint8_t>& modules, int rowModules, int rows,
                                        int rowHeight) {
    const bool margin = rowHeight != 1;
    const int width = margin ? rowModules + 2 * kMarginPixels : rowModules;
    const int height = margin ? rows * rowHeight + 2 * kMarginRows : rows;
    const std::size_t stride = BmpStride(width);
    const std::size_t imageBytes = stride * height;
    std::vector<std::uint8_t> file(kHeaderBytes + imageBytes, 0);
    WriteHeader(file.data(), width, height, static_cast<std::uint32_t>(imageBytes));

    const int firstByte = margin ? kMarginPixels / 8 : 0;
    const int firstRow = margin ? kMarginRows : 0;
    std::uint8_t* pixels = file.data() + kHeaderBytes;
    for (int row = 0; row < rows; ++row) {
        // Image row y is stored at height - 1 - y: bottom row first.
        const int top = firstRow + row * rowHeight;
        std::uint8_t* first = pixels + (height - 1 - top) * stride;
        PackRow(modules.data() + static_cast<std::size_t>(row) * rowModules, rowModules, firstByte, first);
        for (int copy = 1; copy < rowHeight; ++copy)
            std::copy_n(first, stride, first - copy * stride);
    }
    return file;
}

bool Pdf417WriteBitmap(int columns, int ecLevel, const std::vector<std::int32_t>& codewords,
                       const char* bmpPath, int rowHeight) {
    const int rows = static_cast<int>(codewords.size()) / columns;
    const std::vector<std::uint8_t> file =
        Pdf417BmpFile(Pdf417Modules(columns, ecLevel, codewords), RowModules(columns), rows, rowHeight);
    // The symbol gets the mode any new file of the caller gets, whatever was at the path before.
    return zz::fs::ReplaceFileWith(bmpPath, file.data(), file.size(),
                                   static_cast<int>(zz::fs::UsualFileMode()));
}

} // namespace symbolgen
