/*
 * Tests the grey conversion, the level finder and both contrast operations against reference
 * formulas worked here in exact arithmetic. ExactGrey computes a colour's grey level with 128-bit
 * integers. ExpectedLevels builds the grey histogram from it and clips 1/300 of the pixels at each
 * end, ExpectedAutoMap turns those levels into a per-value map, and ExpectedAdjusted redoes the
 * manual scaling. Each check recomputes its expected value from the same colour function that
 * painted the picture, not from the picture itself.
 */
#include "imgprc/Contrast.h"
#include "imgprc/tests/TestFiles.h"
#include "imgprc/tests/TestPictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using namespace imgprc;
using namespace imgprc::test;

namespace {

// The grey level of the double weights 0.30, 0.59 and 0.11 worked out exactly: the doubles are
// 5404319552844595 / 2^54, 5314247560297185 / 2^53 and 7926335344172073 / 2^56.
int ExactGrey(int b, int g, int r) {
    // The numerators are brought to the common denominator 2^56 by scaling red by 4 and green by
    // 8. The sum stays far below 2^128 for channels up to 255, and the shift takes the floor. Pure
    // red, pure blue and white give 76, 28 and 254, as ToGrayOfKnownColours expects.
    const unsigned __int128 sum = static_cast<unsigned __int128>(4 * 5404319552844595ull) * r +
                                  static_cast<unsigned __int128>(8 * 5314247560297185ull) * g +
                                  static_cast<unsigned __int128>(7926335344172073ull) * b;
    return static_cast<int>(sum >> 56);
}

// The grey levels the automatic stretch goes between, worked out with plain integers from the
// exact grey levels.
std::pair<int, int> ExpectedLevels(const std::function<Pixel(int, int)>& colour, int width, int height) {
    std::array<long, 256> histogram{};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel p = colour(x, y);
            ++histogram[ExactGrey(p.c[0], p.c[1], p.c[2])];
        }
    // limit is how many pixels may be clipped at each end, by integer division: 3000 pixels give
    // 10, and 301 x 107 = 32207 give 107.
    const long limit = long{width} * height / 300;
    // lo climbs while the pixels at or below it number at most limit, so it stops at the first
    // level with more than limit pixels at or below; hi comes down from 255 the same way.
    int lo = 0;
    for (long sum = histogram[0]; sum <= limit;)
        sum += histogram[++lo];
    int hi = 255;
    for (long sum = histogram[255]; sum <= limit;)
        sum += histogram[--hi];
    return {lo, hi};
}

// The automatic stretch as a map of channel values; one level all over leaves every value.
std::array<int, 256> ExpectedAutoMap(const std::function<Pixel(int, int)>& colour, int width, int height,
                                     int a, int b) {
    const auto [lo, hi] = ExpectedLevels(colour, width, height);
    std::array<int, 256> map{};
    for (int v = 0; v < 256; ++v) {
        // A single level left after clipping has no range to stretch, so every value maps to
        // itself.
        if (lo == hi) {
            map[v] = v;
            continue;
        }
        // The span 255 - 2b is spread over lo..hi by integer division, which truncates toward
        // zero, then shifted by b - a and clamped. With lo 10, hi 20, a = 0 and b = 8 the span is
        // 239, and 15 gives 239 * 5 / 10 = 119, then 127. A b above 127 makes the span negative,
        // and the map then falls.
        const int t = (255 - 2 * b) * (v - lo) / (hi - lo);
        map[v] = std::clamp(t + b - a, 0, 255);
    }
    return map;
}

// The manual adjustment of one channel value: the single-precision factor times a small integer
// is exact in a double, so the double sum is the exact value before truncation.
int ExpectedAdjusted(int v, int minimum, int maximum, int a, int b) {
    // The factor is computed in single precision, and middle is an integer midpoint. With range
    // 100..200 and a = 10 the factor 120 / 100 rounds to just above 1.2, so 100 gives 150 -
    // 60.0000024 = 89.9999976, truncated to 89, not 90.
    const int range = maximum - minimum;
    const float factor = static_cast<float>(range + 2 * a) / static_cast<float>(range);
    const int middle = (minimum + maximum) / 2;
    const double r = static_cast<double>(factor) * (v - middle) + middle + b;
    return r < 0 ? 0 : r > 255 ? 255 : static_cast<int>(r);
}

} // namespace

// The check reads the pixel index as blue in its low byte, green in the next and red in the top,
// so each of the 2^24 colours in the 4096 x 4096 picture is compared once.
TEST(Contrast, ToGrayMatchesTheExactWeightsForEveryColour) {
    C24BitMap colours;
    PaintEveryColour(colours);
    C256BitMap grey;
    ToGray(colours, grey);
    ASSERT_EQ(grey.nWidth, 4096);
    ASSERT_EQ(grey.nHeight, 4096);
    for (int y = 0; y < 4096; ++y)
        for (int x = 0; x < 4096; ++x) {
            const int index = y * 4096 + x;
            ASSERT_EQ(grey.GetPixel(x, y), ExactGrey(index & 255, (index >> 8) & 255, index >> 16)) << index;
        }
}

TEST(Contrast, ToGrayOfKnownColours) {
    C24BitMap picture;
    const Pixel colours[] = {Px(0, 0, 255), Px(255, 0, 0), Px(128, 128, 128), Px(255, 255, 255), Px(0, 0, 0)};
    const int expected[] = {76, 28, 127, 254, 0};
    Paint(picture, 5, 1, [&](int x, int) { return colours[x]; });
    C256BitMap grey;
    ToGray(picture, grey);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(grey.GetPixel(x, 0), expected[x]) << x;
    // The exact weights sum to just under 1, so every neutral grey v from 1 up comes out one level
    // low.
    for (int v = 1; v < 256; ++v)
        EXPECT_EQ(ExactGrey(v, v, v), v - 1) << "a neutral grey loses one level";

    // An empty source gives an empty grey picture, even into one that held pixels.
    ToGray(C24BitMap(), grey);
    EXPECT_TRUE(grey.IsEmpty());
}

TEST(Contrast, AutoContrastFileMatchesTheIntegerStretch) {
    TempFolder folder;
    // Mostly mid tones with a few outliers, so that the 1/300 clipping matters.
    const auto colour = [](int x, int y) {
        const Pixel n = Noise(x, y);
        if (n.c[0] < 3)
            return Px(n.c[1], n.c[2], n.c[0]);
        return Px(60 + n.c[0] % 120, 50 + n.c[1] % 130, 70 + n.c[2] % 110);
    };
    // Each setting is saved, stretched through the file form and read back with QImage; each
    // channel of a pixel goes through the same map.
    for (const auto& [a, b] : {std::pair{0, 0}, {0, 8}, {-2, 8}, {5, 3}, {-40, -20}}) {
        SCOPED_TRACE(testing::Message() << "a " << a << " b " << b);
        C24BitMap picture;
        Paint(picture, 301, 107, colour);
        ASSERT_TRUE(picture.Save(folder.File("in.bmp")));
        ASSERT_TRUE(AutoContrast(folder.File("in.bmp"), folder.File("out.bmp"), a, b));
        const std::array<int, 256> map = ExpectedAutoMap(colour, 301, 107, a, b);
        const QImage result(QString::fromStdString(folder.File("out.bmp")));
        ASSERT_EQ(result.size(), QSize(301, 107));
        for (int y = 0; y < 107; ++y)
            for (int x = 0; x < 301; ++x) {
                const Pixel p = colour(x, y);
                ASSERT_EQ(result.pixel(x, y), qRgb(map[p.c[2]], map[p.c[1]], map[p.c[0]])) << x << "," << y;
            }
    }
}

TEST(Contrast, AutoContrastHandWorkedLevels) {
    // 3000 pixels, so 10 may be clipped at each end. Grey 10 (channels 11) and grey 20 (channels
    // 21) hold nearly all of them; one pixel has blue 9 below lo but a light grey of 178.
    C24BitMap picture;
    Paint(picture, 300, 10, [](int x, int y) {
        if (x == 0 && y == 0)
            return Px(9, 200, 200);
        if (x == 1 && y == 0)
            return Px(15, 15, 15);
        return y < 5 ? Px(11, 11, 11) : Px(21, 21, 21);
    });
    const ContrastLevels levels = FindContrastLevels(picture);
    EXPECT_EQ(levels.lo, 10);
    EXPECT_EQ(levels.hi, 20);
    // lo 10 and hi 20 stretch 10..20 over 0..255: blue 9 gives 255 * -1 / 10 = -25, clipped to 0;
    // 15 gives 127; 11 gives 25; and 21 gives 280, clipped to 255.
    AutoContrast(picture, 0, 0);
    EXPECT_EQ(picture.GetPixel(0, 0), Px(0, 255, 255)) << "9 gives -25 before clipping";
    EXPECT_EQ(picture.GetPixel(1, 0), Px(127, 127, 127));
    EXPECT_EQ(picture.GetPixel(5, 0), Px(25, 25, 25));
    EXPECT_EQ(picture.GetPixel(5, 9), Px(255, 255, 255));
}

TEST(Contrast, AutoContrastLeavesAOneLevelPictureAlone) {
    C24BitMap picture;
    // Of 1200 pixels only one is black, within the limit of 4 that may be clipped. Both lo and hi
    // therefore land on 89, the grey of channels 90, and the identity map leaves every pixel as it
    // was, the black one too.
    Paint(picture, 40, 30, [](int x, int y) { return x + y == 0 ? Px(0, 0, 0) : Px(90, 90, 90); });
    AutoContrast(picture, 5, 8);
    EXPECT_EQ(FindContrastLevels(picture).lo, 89);
    EXPECT_EQ(picture.GetPixel(0, 0), Px(0, 0, 0));
    EXPECT_EQ(picture.GetPixel(39, 29), Px(90, 90, 90));

    TempFolder folder;
    // A missing input makes the file form fail without writing the output.
    EXPECT_FALSE(AutoContrast(folder.File("missing.bmp"), folder.File("out.bmp"), 0, 0));
    EXPECT_TRUE(ReadFileBytes(folder.File("out.bmp")).empty());
}

TEST(Contrast, AdjustContrastScalesEachChannelAboutItsMiddle) {
    // Blue spans 100..200, green 0..255, red is 77 everywhere.
    const auto colour = [](int x, int y) {
        return Px(100 + (x * 10 + y) % 101, (x * 37 + y * 11) % 256, 77);
    };
    // These are the ranges the colour function spans in blue and green, the limits the expected
    // values scale about. Red holds one value and has no range.
    const std::array<int, 2> limits[] = {{100, 200}, {0, 255}};
    // a = 200 makes the blue factor (100 + 400) / 100 = 5, so most blue values clamp.
    for (const auto& [a, b] : {std::pair{50, 0}, {10, 0}, {-50, 7}, {0, 0}, {-13, 4}, {3, -9}, {200, 0}}) {
        SCOPED_TRACE(testing::Message() << "a " << a << " b " << b);
        C24BitMap picture;
        Paint(picture, 23, 17, colour);
        AdjustContrast(picture, a, b);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                const Pixel before = colour(x, y);
                const Pixel after = picture.GetPixel(x, y);
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ(after.c[c], ExpectedAdjusted(before.c[c], limits[c][0], limits[c][1], a, b))
                        << x << "," << y << " channel " << c;
                ASSERT_EQ(after.c[2], 77) << "a channel without range is left alone";
            }
    }
}

// Pictures of odd sizes, whose rows end in padding, made of a jumble, of a few levels whose
// neighbours are often equal, or of a gradient like a photograph: both operations against their
// worked formulas, the padding untouched.
TEST(Contrast, BothOperationsOnPicturesOfOddSizes) {
    // The padding is set to this value after painting, so the check can show that neither
    // operation writes past the pixels of a row.
    constexpr uint8_t kPadding = 0xA5;
    const std::function<Pixel(int, int)> kinds[] = {
        Noise,
        [](int x, int y) {
            const int levels[] = {0, 1, 127, 128, 254, 255};
            const int v = levels[(x / 3 + y / 2) % 6];
            return Px(v, levels[(x + y) % 6], 255 - v);
        },
        [](int x, int y) { return Px(40 + x % 150, 60 + y % 120, 90 + (x * 7 + y) % 100); }};
    // Each width leaves padding: 37 pixels take 111 bytes, padded to 112, and 255 take 765, padded
    // to 768. b = 200 in the settings makes the stretch span 255 - 400 negative.
    const std::pair<int, int> sizes[] = {{37, 23}, {1, 9}, {13, 1}, {255, 257}, {3001, 3}};
    const std::pair<int, int> settings[] = {{-2, 8}, {0, 0}, {20, 5}, {-40, -3}, {300, 0}, {0, 200}};
    const auto paint = [&](C24BitMap& picture, int width, int height,
                           const std::function<Pixel(int, int)>& colour) {
        Paint(picture, width, height, colour);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = picture.PixelAddress(0, y);
            std::fill(row + 3 * width, row + picture.nLineBytes, kPadding);
        }
    };
    const auto check = [&](const C24BitMap& picture, const std::function<Pixel(int, int)>& colour,
                           const std::function<int(int, int)>& expected) {
        for (int y = 0; y < picture.nHeight; ++y) {
            for (int x = 0; x < picture.nWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(picture.GetPixel(x, y).c[c], expected(colour(x, y).c[c], c))
                        << x << "," << y << " channel " << c;
            const uint8_t* row = picture.PixelAddress(0, y);
            ASSERT_TRUE(std::all_of(row + 3 * picture.nWidth, row + picture.nLineBytes,
                                    [](uint8_t byte) { return byte == kPadding; }))
                << "row " << y;
        }
    };
    for (size_t kind = 0; kind < std::size(kinds); ++kind)
        for (const auto& [width, height] : sizes) {
            const auto& colour = kinds[kind];
            std::array<int, 3> low{255, 255, 255};
            std::array<int, 3> high{0, 0, 0};
            // Per-channel extremes of the colour function are the limits AdjustContrast is
            // expected to scale between; equal extremes mean the channel is left alone.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 3; ++c) {
                        low[c] = std::min<int>(low[c], colour(x, y).c[c]);
                        high[c] = std::max<int>(high[c], colour(x, y).c[c]);
                    }
            C24BitMap picture;
            paint(picture, width, height, colour);
            // The levels are checked on the fresh picture, before either operation changes it.
            EXPECT_EQ(std::pair(FindContrastLevels(picture).lo, FindContrastLevels(picture).hi),
                      ExpectedLevels(colour, width, height));
            for (const auto& [a, b] : settings) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << kind << " " << width << "x" << height << " a " << a << " b " << b);
                // Both operations work in place, so the picture is repainted, padding included,
                // before each one.
                paint(picture, width, height, colour);
                AutoContrast(picture, a, b);
                const std::array<int, 256> map = ExpectedAutoMap(colour, width, height, a, b);
                check(picture, colour, [&](int v, int) { return map[v]; });

                paint(picture, width, height, colour);
                AdjustContrast(picture, a, b);
                check(picture, colour, [&](int v, int c) {
                    return low[c] == high[c] ? v : ExpectedAdjusted(v, low[c], high[c], a, b);
                });
            }
        }
}

// All three channels hold 100, 150 and 200, giving minimum 100, maximum 200 and middle 150. a = 50
// doubles each distance from 150, and b = 4 adds 4. a = 10 yields 89 and 210 through the
// single-precision factor. a = -50 makes the factor 0, so every value becomes 150 + 6.
TEST(Contrast, AdjustContrastHandWorkedValues) {
    struct Case {
        int a, b;
        int expected[3]; // for 100, 150, 200
    } cases[] = {
        {50, 0, {50, 150, 250}}, {50, 4, {54, 154, 254}}, {10, 0, {89, 150, 210}}, {-50, 6, {156, 156, 156}}};
    for (const Case& c : cases) {
        C24BitMap picture;
        Paint(picture, 3, 1, [](int x, int) { return Px(100 + 50 * x, 100 + 50 * x, 100 + 50 * x); });
        AdjustContrast(picture, c.a, c.b);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(picture.GetPixel(x, 0), Px(c.expected[x], c.expected[x], c.expected[x]))
                << "a " << c.a << " b " << c.b << " x " << x;
    }
    // An empty picture comes back empty.
    C24BitMap empty;
    EXPECT_TRUE(AdjustContrast(empty, 5, 5).IsEmpty());
}
