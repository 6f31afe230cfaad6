/*
 * Checks the fixed PDF417 tables: the codeword patterns of the three stored clusters, the start
 * and stop widths, the first generator coefficients, and the roots of every level's generator.
 * Runs turns a bit pattern into its run lengths, most significant bit first, so the tests can
 * compare element widths.
 */
#include "Gf929.h"
#include "barcode/symbolgen/Pdf417ErrorCorrection.h"
#include "barcode/symbolgen/Pdf417Patterns.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace symbolgen;

namespace {

// The run lengths of a pattern from its first module, alternating bar and space.
std::vector<int> Runs(std::uint32_t pattern, int modules) {
    std::vector<int> runs;
    // -1 equals neither 0 nor 1, so the first module always starts a new run.
    int previous = -1;
    // The highest used bit is the first module. For example, 0b1100 with 4 modules gives runs {2,
    // 2}.
    for (int bit = modules - 1; bit >= 0; --bit) {
        const int module = pattern >> bit & 1;
        if (module == previous)
            ++runs.back();
        else
            runs.push_back(1);
        previous = module;
    }
    return runs;
}

} // namespace

TEST(Pdf417Tables, EveryCodewordPatternHasTheShapeOfItsCluster) {
    // Table t holds cluster 3t, so the three tables cover clusters 0, 3 and 6.
    for (int table = 0; table < 3; ++table) {
        std::set<std::uint32_t> seen;
        for (int value = 0; value < kPdf417Codewords; ++value) {
            const std::uint32_t pattern = kPdf417Patterns[table][value];
            SCOPED_TRACE(testing::Message() << "cluster " << 3 * table << " codeword " << value);
            // A pattern is 17 modules long, so it fits below bit 17, and bit 16 is its first
            // module.
            ASSERT_LT(pattern, 1u << 17);
            EXPECT_EQ(pattern >> 16, 1u) << "starts with a bar";
            EXPECT_EQ(pattern & 1, 0u) << "ends with a space";
            const std::vector<int> runs = Runs(pattern, kCodewordModules);
            ASSERT_EQ(runs.size(), 8u);
            for (const int run : runs) {
                EXPECT_GE(run, 1);
                EXPECT_LE(run, 6);
            }
            // The pattern starts with a bar, so the even-indexed runs are the four bar widths.
            // Their alternating sum mod 9 must give the table's cluster number.
            EXPECT_EQ((runs[0] - runs[2] + runs[4] - runs[6] + 9) % 9, 3 * table);
            EXPECT_TRUE(seen.insert(pattern).second) << "patterns of a cluster differ";
        }
    }
}

TEST(Pdf417Tables, StartAndStopPatternsHaveTheStandardWidths) {
    EXPECT_EQ(Runs(kStartPattern, kStartModules), (std::vector<int>{8, 1, 1, 1, 1, 1, 1, 3}));
    EXPECT_EQ(Runs(kStopPattern, kStopModules), (std::vector<int>{7, 1, 1, 3, 1, 1, 1, 2, 1}));
    // Runs cannot tell a bar from a space, so the first module is checked on its own.
    EXPECT_EQ(kStopPattern >> (kStopModules - 1), 1u) << "the stop starts with a bar";
}

TEST(Pdf417Tables, GeneratorCoefficientsMatchTheStandardsTable) {
    EXPECT_EQ(std::vector<int>(Pdf417Coefficients(0).begin(), Pdf417Coefficients(0).end()),
              (std::vector<int>{27, 917}));
    EXPECT_EQ(std::vector<int>(Pdf417Coefficients(1).begin(), Pdf417Coefficients(1).end()),
              (std::vector<int>{522, 568, 723, 809}));
    EXPECT_EQ(std::vector<int>(Pdf417Coefficients(2).begin(), Pdf417Coefficients(2).end()),
              (std::vector<int>{237, 308, 436, 284, 646, 653, 428, 379}));
}

TEST(Pdf417Tables, EveryGeneratorVanishesAtItsRoots) {
    for (int level = 0; level <= kMaxEcLevel; ++level) {
        const std::span<const int> a = Pdf417Coefficients(level);
        // Level L has 2 << L coefficients: 2 at level 0 and 512 at level 8.
        ASSERT_EQ(static_cast<int>(a.size()), 2 << level);
        // x^k + a[k-1] x^(k-1) + ... + a[0] is 0 at 3^1 .. 3^k and not at 3^(k+1).
        for (int i = 1; i <= static_cast<int>(a.size()) + 1; ++i) {
            const int x = PowMod929(3, i);
            // value starts at the leading 1 of the monic polynomial, and a[0] is added last as the
            // constant term.
            int value = 1;
            for (int j = static_cast<int>(a.size()) - 1; j >= 0; --j)
                value = (value * x + a[j]) % 929;
            if (i <= static_cast<int>(a.size()))
                EXPECT_EQ(value, 0) << "level " << level << " root 3^" << i;
            else
                EXPECT_NE(value, 0) << "level " << level << " has no root 3^" << i;
        }
    }
}
