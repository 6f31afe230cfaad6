/*
 * Tests the drawing and BMP functions directly, on codeword lists from the real encoder and error
 * correction. It checks the stride formula, the row indicators read back from the modules, every
 * header field and the file mode, then compares each pixel of the decoded image with the module
 * list in both layouts, with and without margin.
 */
#include "barcode/symbolgen/Pdf417Bitmap.h"
#include "barcode/symbolgen/Pdf417Codewords.h"
#include "barcode/symbolgen/Pdf417ErrorCorrection.h"
#include "barcode/symbolgen/Pdf417Patterns.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

using namespace symbolgen;

namespace {

// Builds the complete list Pdf417Modules expects; the text must hold no NUL, since its length
// comes from strlen.
std::vector<std::int32_t> SymbolOf(const char* text, int columns, int ecLevel) {
    const auto* data = reinterpret_cast<const unsigned char*>(text);
    std::vector<std::int32_t> codewords =
        Pdf417DataCodewords(data, static_cast<int>(std::strlen(text)), columns, ecLevel);
    Pdf417ErrorCorrection(ecLevel, codewords);
    return codewords;
}

// The byte at offset is least significant, as WriteHeader stores values.
std::uint32_t Le(const QByteArray& bytes, int offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

// The 17 modules at modules[first ...] as a pattern value.
std::uint32_t PatternAt(const std::vector<std::uint8_t>& modules, std::size_t first) {
    std::uint32_t pattern = 0;
    for (int i = 0; i < kCodewordModules; ++i)
        pattern = pattern << 1 | modules[first + i];
    return pattern;
}

} // namespace

TEST(Pdf417Bitmap, StrideIsTheRowPaddedToWholeWords) {
    // 103 and 119 are the 2-column symbol without and with margin, 595 the 30-column one with
    // margin; 128 and 32 fill whole words and need no padding.
    const int cases[][2] = {{137, 20}, {128, 16}, {103, 16}, {119, 16}, {32, 4}, {1, 4}, {595, 76}};
    for (const auto& c : cases)
        EXPECT_EQ(BmpStride(c[0]), c[1]) << c[0] << " pixels";
}

TEST(Pdf417Bitmap, RowIndicatorsCarryRowsColumnsAndLevel) {
    // 3 columns at level 2 with 10 rows: (rows - 1) / 3 = 3, (rows - 1) mod 3 = 0, 3 x level = 6.
    const std::vector<std::int32_t> codewords = SymbolOf("twenty-one bytes here", 3, 2);
    ASSERT_EQ(codewords.size(), 30u);
    const std::vector<std::uint8_t> modules = Pdf417Modules(3, 2, codewords);
    const std::size_t w = RowModules(3);
    ASSERT_EQ(modules.size(), 10 * w);
    const int expected[][3] = {{0, 3, 2},   {1, 6, 3},   {2, 2, 6},  {3, 33, 32},
                               {4, 36, 33}, {5, 32, 36}, {9, 93, 92}};
    for (const auto& [row, left, right] : expected) {
        const std::uint32_t* table = kPdf417Patterns[row % 3];
        // The left indicator follows the 17 start modules.
        EXPECT_EQ(PatternAt(modules, row * w + 17), table[left]) << "row " << row;
        // The right indicator ends where the 18 stop modules begin, so it starts 35 modules before
        // the row end.
        EXPECT_EQ(PatternAt(modules, row * w + w - 35), table[right]) << "row " << row;
        // The row's first data codeword starts at module 34, after start and left indicator.
        EXPECT_EQ(PatternAt(modules, row * w + 34), table[codewords[row * 3]]) << "row " << row;
    }
}

TEST(Pdf417Bitmap, FileSizesAndHeaderFollowTheSymbol) {
    QTemporaryDir dir;
    struct Case {
        int rowHeight;
        int width;
        int height; // of the 2-column symbol of 9 rows below
    } cases[] = {{1, 103, 9}, {3, 119, 9 * 3 + 4}, {2, 119, 9 * 2 + 4}};
    const std::vector<std::int32_t> codewords = SymbolOf("0123456789abcdef", 2, 0);
    ASSERT_EQ(codewords.size(), 18u);
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString("h%1.bmp").arg(c.rowHeight));
        ASSERT_TRUE(Pdf417WriteBitmap(2, 0, codewords, path.toLocal8Bit().constData(), c.rowHeight));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const std::uint32_t stride = BmpStride(c.width);
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(Le(bytes, 2, 4), static_cast<std::uint32_t>(bytes.size())) << "bfSize is the file's length";
        EXPECT_EQ(Le(bytes, 2, 4), 62 + stride * c.height);
        EXPECT_EQ(Le(bytes, 10, 4), 62u);
        EXPECT_EQ(Le(bytes, 14, 4), 40u);
        EXPECT_EQ(Le(bytes, 18, 4), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(Le(bytes, 22, 4), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(Le(bytes, 26, 2), 1u);
        EXPECT_EQ(Le(bytes, 28, 2), 1u);
        // WriteHeader never sets the compression field, so it stays 0 from the zero-filled buffer:
        // uncompressed.
        EXPECT_EQ(Le(bytes, 30, 4), 0u);
        EXPECT_EQ(Le(bytes, 34, 4), stride * c.height);
        EXPECT_EQ(Le(bytes, 38, 4), 3780u);
        EXPECT_EQ(Le(bytes, 42, 4), 3780u);
        EXPECT_EQ(Le(bytes, 46, 8), 0u);
        // Blue, green and red at 255, the fourth byte 0.
        EXPECT_EQ(Le(bytes, 54, 4), 0x00ffffffu) << "palette entry 0 is white";
        EXPECT_EQ(Le(bytes, 58, 4), 0u) << "palette entry 1 is black";
        // The mode every new file of the caller gets: 0666 less the umask.
        const mode_t mask = umask(0);
        umask(mask);
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    }
}

TEST(Pdf417Bitmap, PixelsShowTheModulesInsideTheMargin) {
    QTemporaryDir dir;
    // 18 bytes in 4 columns at level 1 need 2 + 15 + 4 = 21 codewords, so 6 rows.
    const std::vector<std::int32_t> codewords = SymbolOf("pixels and modules", 4, 1);
    const int rows = static_cast<int>(codewords.size()) / 4;
    const int w = RowModules(4);
    const std::vector<std::uint8_t> modules = Pdf417Modules(4, 1, codewords);
    for (const int rowHeight : {1, 4}) {
        const QString path = dir.filePath(QString("p%1.bmp").arg(rowHeight));
        ASSERT_TRUE(Pdf417WriteBitmap(4, 1, codewords, path.toLocal8Bit().constData(), rowHeight));
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        const int margin = rowHeight == 1 ? 0 : 8;
        const int marginRows = rowHeight == 1 ? 0 : 2;
        ASSERT_EQ(image.width(), w + 2 * margin);
        ASSERT_EQ(image.height(), rows * rowHeight + 2 * marginRows);
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // In the margins this row can be negative or past the last row, but inside is
                // tested first, so modules is never indexed with it.
                const int row = (y - marginRows) / rowHeight;
                const int module = x - margin;
                const bool inside =
                    y >= marginRows && y < marginRows + rows * rowHeight && module >= 0 && module < w;
                const bool bar = inside && modules[row * w + module] == 1;
                // QImage rows run top down, so a match also proves the bottom-up storage; a dark
                // pixel must be a bar and a light one a space.
                wrong += (qGray(image.pixel(x, y)) < 128) != bar;
            }
        }
        EXPECT_EQ(wrong, 0) << "row height " << rowHeight;
    }
}
