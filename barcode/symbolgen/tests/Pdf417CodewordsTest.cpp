/*
 * Tests PDF417 codeword building in three ways: byte compaction output against hand-worked
 * codewords, every symbol at every error-correction level against the roots of its generator, and
 * the largest inputs that still fit one symbol. Symbol builds the data codewords and then adds
 * error correction. WithoutErrorCorrection strips that correction again so the expected values can
 * list data codewords only.
 */
#include "barcode/symbolgen/Pdf417Codewords.h"
#include "Gf929.h"
#include "barcode/symbolgen/Pdf417ErrorCorrection.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace symbolgen;

namespace {

// An empty result means the data did not fit, so error correction is added only to a non-empty
// list.
std::vector<std::int32_t> Symbol(const std::vector<unsigned char>& data, int columns, int ecLevel) {
    std::vector<std::int32_t> codewords =
        Pdf417DataCodewords(data.data(), static_cast<int>(data.size()), columns, ecLevel);
    if (!codewords.empty())
        Pdf417ErrorCorrection(ecLevel, codewords);
    return codewords;
}

// Takes it for granted that Pdf417ErrorCorrection appended its Pdf417EcCount(ecLevel) codewords at
// the end, for example 2 at level 0.
std::vector<std::int32_t> WithoutErrorCorrection(std::vector<std::int32_t> codewords, int ecLevel) {
    codewords.resize(codewords.size() - Pdf417EcCount(ecLevel));
    return codewords;
}

} // namespace

TEST(Pdf417Codewords, ByteCompactionPadsAndDescriptor) {
    struct Case {
        std::vector<unsigned char> data;
        int columns;
        int ecLevel;
        std::vector<std::int32_t> expected; // without the error-correction codewords
    } cases[] = {
        // n = 2 + 4, (6 + 2) mod 3 = 2: one pad; 9 codewords in 3 rows.
        {{1, 2, 3, 4}, 3, 0, {7, 901, 1, 2, 3, 4, 900}},
        // 0x010203040506 = 1 620 89 74 846 in base 900.
        {{1, 2, 3, 4, 5, 6}, 2, 0, {8, 924, 1, 620, 89, 74, 846, 900}},
        {{1, 2, 3, 4, 5, 6, 7}, 2, 0, {8, 901, 1, 620, 89, 74, 846, 7}},
        {{255, 255, 255, 255, 255, 255}, 1, 0, {7, 924, 429, 11, 71, 222, 855}},
        // One row would do; the symbol gets pads up to three rows.
        {{65}, 5, 0, {13, 901, 65, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900}},
        {{0, 128}, 1, 1, {4, 901, 0, 128}},
    };
    for (const Case& c : cases) {
        const std::vector<std::int32_t> symbol = Symbol(c.data, c.columns, c.ecLevel);
        EXPECT_EQ(WithoutErrorCorrection(symbol, c.ecLevel), c.expected) << c.data.size() << " bytes";
        // Every symbol fills whole rows of `columns` codewords, and it has at least three rows
        // even for one byte of data.
        EXPECT_EQ(symbol.size() % c.columns, 0u);
        EXPECT_GE(symbol.size() / c.columns, 3u);
    }
}

TEST(Pdf417Codewords, WholeSymbolVanishesAtTheGeneratorRoots) {
    // The fixed seed gives the same data lengths and bytes on every run, so a failure can be
    // repeated.
    std::mt19937 random(417);
    for (int level = 0; level <= kMaxEcLevel; ++level) {
        std::vector<unsigned char> data(1 + random() % 300);
        for (unsigned char& byte : data)
            byte = static_cast<unsigned char>(random());
        const std::vector<std::int32_t> symbol = Symbol(data, 30, level);
        ASSERT_FALSE(symbol.empty()) << "level " << level;
        for (int j = 1; j <= Pdf417EcCount(level); ++j) {
            const int x = PowMod929(3, j);
            int value = 0;
            // This is Horner evaluation with the first codeword as the highest power. value and x
            // stay below 929, so value * x stays far below the int limit.
            for (const std::int32_t codeword : symbol)
                value = (value * x + codeword) % 929;
            EXPECT_EQ(value, 0) << "level " << level << " at 3^" << j;
        }
    }
}

TEST(Pdf417Codewords, DataBeyondOneSymbolGivesNothing) {
    struct Case {
        int length; // the largest length that still fits
        int columns;
        int ecLevel;
    } cases[] = {
        {103, 1, 0},   // 90 rows of one column: 17 groups and 1 byte
        {1075, 30, 0}, // 30 rows of 30 codewords; 31 rows would pass 928
        {1108, 29, 0}, // 32 rows of 29 codewords are exactly 928
        {463, 30, 8},  // 512 error-correction codewords leave 386
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> data(c.length + 1, 'x');
        // data holds length + 1 bytes, so both calls read inside it. The first call must fit and
        // one more byte must not.
        EXPECT_FALSE(Pdf417DataCodewords(data.data(), c.length, c.columns, c.ecLevel).empty()) << c.length;
        EXPECT_TRUE(Pdf417DataCodewords(data.data(), c.length + 1, c.columns, c.ecLevel).empty()) << c.length;
    }
    const unsigned char one = 'x';
    EXPECT_TRUE(Pdf417DataCodewords(&one, 1, 1, 8).empty())
        << "level 8 needs more than 90 rows of one column";
}
