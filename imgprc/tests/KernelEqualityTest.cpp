// The image kernels against their reference copies: every byte of every result the same, over
// every colour for the grey level and over random pictures of odd sizes for the rest.
#include "imgprc/Contrast.h"
#include "imgprc/Resample.h"
#include "imgprc/Rotate.h"
#include "imgprc/tests/ReferenceKernels.h"
#include "imgprc/tests/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace imgprc;
using imgprc::test::PaintEveryColour;

namespace {

// Whole buffers, padding included.
::testing::AssertionResult SameBytes(const auto& expected, const auto& actual) {
    // Sizes are compared first, because the byte walk below takes its length from expected alone.
    if (expected.nWidth != actual.nWidth || expected.nHeight != actual.nHeight ||
        expected.nLineBytes != actual.nLineBytes)
        return ::testing::AssertionFailure() << "size " << actual.nWidth << "x" << actual.nHeight
                                             << ", expected " << expected.nWidth << "x" << expected.nHeight;
    const size_t bytes = static_cast<size_t>(expected.nLineBytes) * expected.nHeight;
    // std::mismatch finds the first differing byte; the message turns that offset into a row by
    // dividing by the line length.
    const auto [e, a] = std::mismatch(expected.pBits.get(), expected.pBits.get() + bytes, actual.pBits.get());
    if (e != expected.pBits.get() + bytes) {
        const auto at = e - expected.pBits.get();
        return ::testing::AssertionFailure()
               << "byte " << at << " (row " << at / expected.nLineBytes << " from the bottom) is " << int{*a}
               << ", expected " << int{*e};
    }
    return ::testing::AssertionSuccess();
}

// What a picture is made of: every byte random; a few levels only, so that neighbours are often
// equal (flat areas, where a blend of equal pixels must land on the same side of the level as
// before); a smooth gradient with some grain, like a photograph.
enum class Texture { Random, FewLevels, Photo };

void MakePicture(C24BitMap& picture, int width, int height, Texture texture, unsigned seed) {
    ASSERT_TRUE(picture.Create(width, height));
    std::mt19937 random(seed);
    // Pairs at the bottom, middle and top of the range, where truncation and clamping decide the
    // result.
    const uint8_t levels[] = {0, 1, 127, 128, 254, 255};
    for (int y = 0; y < height; ++y) {
        uint8_t* p = picture.PixelAddress(0, y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c, ++p)
                switch (texture) {
                case Texture::Random:
                    *p = static_cast<uint8_t>(random());
                    break;
                case Texture::FewLevels:
                    *p = levels[(x / 3 + y / 2 + c + random() % 8 / 7) % 6];
                    break;
                case Texture::Photo:
                    *p = static_cast<uint8_t>(std::clamp<int>(
                        40 + (x * 150) / width + (y * 60) / height + c * 20 + random() % 9 - 4, 0, 255));
                    break;
                }
    }
}

struct Sample {
    int width, height;
    Texture texture;
};
// Odd sizes, a single column, a single row, a very wide strip, and sizes either side of 256.
const Sample kPictures[] = {{37, 23, Texture::Random},   {61, 41, Texture::FewLevels},
                            {101, 77, Texture::Photo},   {1, 9, Texture::Random},
                            {13, 1, Texture::FewLevels}, {3001, 3, Texture::Photo},
                            {255, 257, Texture::Random}};

// The texture prints as its enum value: 0 Random, 1 FewLevels, 2 Photo.
std::string Describe(const Sample& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + " texture " +
           std::to_string(static_cast<int>(s.texture));
}

} // namespace

TEST(KernelEquality, ToGrayOfEveryColour) {
    C24BitMap colours;
    PaintEveryColour(colours);
    C256BitMap expected;
    C256BitMap actual;
    reference::ToGray(colours, expected);
    ToGray(colours, actual);
    EXPECT_TRUE(SameBytes(expected, actual));

    for (const Sample& s : kPictures) {
        SCOPED_TRACE(Describe(s));
        C24BitMap picture;
        MakePicture(picture, s.width, s.height, s.texture, 7);
        reference::ToGray(picture, expected);
        ToGray(picture, actual);
        EXPECT_TRUE(SameBytes(expected, actual));
    }
}

TEST(KernelEquality, BilinearSampleOfAnyPositionAndFraction) {
    C24BitMap picture;
    MakePicture(picture, 29, 17, Texture::FewLevels, 3);
    C24BitMap photo;
    MakePicture(photo, 30, 20, Texture::Photo, 4);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    // Signed zero, halves and quarters, the bounds of one and beyond, values just off zero and
    // one, infinity and NaN: inputs where rounding, extrapolation and clamping differ most.
    const float special[] = {0,
                             -0.0f,
                             0.5f,
                             -0.5f,
                             0.25f,
                             0.75f,
                             1.0f,
                             -1.0f,
                             2.0f,
                             -1.5f,
                             1e-7f,
                             -1e-7f,
                             1e-30f,
                             0.3f,
                             0.999999f,
                             3.0e-6f,
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    // Inside, on and just past each edge of the 29x17 and 30x20 pictures, far outside, and the
    // int32 extremes, where a +1 neighbour could overflow.
    const int32_t coordinates[] = {0, 1, 5, 16, 28, 29, 40, -1, -100, INT32_MAX, INT32_MIN};
    const auto fraction = [&] {
        switch (random() % 4) {
        case 0:
            return special[random() % std::size(special)];
        case 1: // on a coarse grid, as resizes by simple factors give
            return static_cast<float>(static_cast<int>(random() % 33) - 16) / 16;
        case 2: // what a position far from the origin leaves
            // Multiples of 2^-20 from -1 up to just below 1.
            return static_cast<float>(static_cast<int>(random() % (1 << 21)) - (1 << 20)) / (1 << 20);
        default:
            return unit(random);
        }
    };
    for (const C24BitMap* source : {&picture, &photo})
        for (int i = 0; i < 200000; ++i) {
            // One draw in three for x, and one in five for y, takes an extreme coordinate; the
            // rest lie from -1 to 30 and from -1 to 20.
            const int32_t x =
                i % 3 == 0 ? coordinates[random() % std::size(coordinates)] : int32_t(random() % 32) - 1;
            const int32_t y =
                i % 5 == 0 ? coordinates[random() % std::size(coordinates)] : int32_t(random() % 22) - 1;
            const float fx = fraction();
            const float fy = fraction();
            // ASSERT stops at the first differing sample, and the message gives the coordinates
            // and fractions needed to reproduce it.
            ASSERT_EQ(BilinearSample(*source, x, y, fx, fy), reference::BilinearSample(*source, x, y, fx, fy))
                << x << "," << y << " fractions " << fx << ", " << fy;
        }
    // The empty picture must give the same answer as the reference too.
    EXPECT_EQ(BilinearSample(C24BitMap(), 0, 0, 0.5f, 0.5f),
              reference::BilinearSample(C24BitMap(), 0, 0, 0.5f, 0.5f));
}

TEST(KernelEquality, ResizeToAnySize) {
    struct Target {
        double x, y; // the new size as a factor of the old, at least one pixel
    };
    const Target targets[] = {{0.5, 0.5}, {1, 1},    {2, 2},       {0.333, 0.7},
                              {2.5, 1.5}, {0.01, 3}, {1.37, 0.61}, {0.75, 0.25}};
    for (const Sample& s : kPictures) {
        C24BitMap picture;
        MakePicture(picture, s.width, s.height, s.texture, 5);
        for (const Target& t : targets) {
            // The cast truncates and max keeps at least one pixel: 13 times 0.01 gives 0, which is
            // raised to 1.
            const int width = std::max(1, static_cast<int>(s.width * t.x));
            const int height = std::max(1, static_cast<int>(s.height * t.y));
            SCOPED_TRACE(Describe(s) + " to " + std::to_string(width) + "x" + std::to_string(height));
            C24BitMap expected;
            C24BitMap actual;
            ASSERT_TRUE(reference::ResizeBitMap(picture, expected, width, height));
            ASSERT_TRUE(ResizeBitMap(picture, actual, width, height));
            EXPECT_TRUE(SameBytes(expected, actual));
        }
    }
}

TEST(KernelEquality, RolAngleOfEveryAngleClass) {
    // Zero, right angles and whole turns of both signs, plus tiny angles and angles in every
    // quadrant.
    const float angles[] = {0,  30, -30,    90,     180,    270, -90,    360,
                            45, 1,  0.001f, -1e-5f, 123.4f, 200, 359.9f, 720};
    for (const Sample& s : kPictures) {
        C24BitMap picture;
        MakePicture(picture, s.width, s.height, s.texture, 9);
        for (const float degrees : angles) {
            SCOPED_TRACE(Describe(s) + " by " + std::to_string(degrees));
            C24BitMap expected;
            C24BitMap actual;
            reference::RolAngle(picture, expected, degrees);
            RolAngle(picture, actual, degrees);
            // Whole-buffer equality also catches padding bytes, which the zero-angle copy writes
            // too.
            EXPECT_TRUE(SameBytes(expected, actual));
        }
    }
}
