/*
 * Checks resizing and rotation of 24-bit pictures against independent answers: QImage for quarter
 * and half turns, and an exact integer bilinear sample for resizes and free-angle turns. Each
 * picture is painted from a colour function, and that same function supplies the expected values.
 * Resize tests go through BMP files in a temporary folder and read the result back with QImage.
 * Rotation tests compare in memory, either pixel by pixel or byte by byte with row padding
 * included.
 */
#include "imgprc/Resample.h"
#include "imgprc/Rotate.h"
#include "imgprc/tests/TestFiles.h"
#include "imgprc/tests/TestPictures.h"

#include <QImage>
#include <QTransform>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

using namespace imgprc;
using namespace imgprc::test;

namespace {

using Colour = std::function<Pixel(int, int)>;

// The bilinear sample worked out exactly: each fraction becomes an integer over 2^56 (the
// fractions the library produces have no bits below that), the four weighted pixels are summed
// in 128-bit integers and the sum is truncated and clamped once.
Pixel ExactSample(const Colour& colour, int width, int height, int x, int y, float fx, float fy) {
    // 2^56 leaves room in a signed 128-bit integer: two weights multiply to about 2^112, and a
    // channel below 2^8 summed four times stays well under 2^127, even with weights of magnitude
    // 2.
    constexpr int kShift = 56;
    const auto scaled = [](float f) {
        const long double v = std::ldexp(static_cast<long double>(f), kShift);
        // A fraction with finer bits would be silently rounded here, so the check makes the
        // comparison either exact or a visible failure.
        EXPECT_EQ(v, std::trunc(v)) << "fraction " << f << " has bits below 2^-56";
        return static_cast<__int128>(v);
    };
    const __int128 one = __int128{1} << kShift;
    const __int128 wx = scaled(fx);
    const __int128 wy = scaled(fy);
    // Neighbours past any edge are clamped to the nearest row or column, so the right or bottom
    // neighbour of a last pixel is that pixel itself.
    const auto at = [&](int px, int py) {
        return colour(std::clamp(px, 0, width - 1), std::clamp(py, 0, height - 1));
    };
    const Pixel p00 = at(x, y), p01 = at(x, y + 1), p10 = at(x + 1, y), p11 = at(x + 1, y + 1);
    Pixel sample;
    for (int c = 0; c < 3; ++c) {
        // The four weights sum to one, scaled as 2^112; with a fraction outside 0..1 some of them
        // are negative and the blend extrapolates.
        const __int128 sum = (one - wx) * (one - wy) * p00.c[c] + (one - wx) * wy * p01.c[c] +
                             wx * (one - wy) * p10.c[c] + wx * wy * p11.c[c];
        const __int128 whole = sum >> (2 * kShift); // floor, which is truncation for sum >= 0
        sample.c[c] = static_cast<uint8_t>(sum < 0 ? 0 : whole > 255 ? 255 : whole);
    }
    return sample;
}

// Splits a single-precision position into its truncated whole part and its fraction.
std::pair<int, float> Split(float position) {
    // trunc rounds toward zero, so -0.5 splits into whole 0 and fraction -0.5 rather than -1 and
    // 0.5.
    const int whole = static_cast<int>(std::trunc(position));
    return {whole, position - static_cast<float>(whole)};
}

QImage ToQImage(const Colour& colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel p = colour(x, y);
            // Channels are stored blue, green, red, so c[2] is red and c[0] is blue when building
            // a QRgb.
            image.setPixel(x, y, qRgb(p.c[2], p.c[1], p.c[0]));
        }
    return image;
}

void ExpectSamePicture(const QImage& expected, const C24BitMap& actual) {
    // ASSERT returns from this helper at the first mismatch, so one wrong turn reports a single
    // pixel instead of flooding the log.
    ASSERT_EQ(QSize(actual.nWidth, actual.nHeight), expected.size());
    for (int y = 0; y < actual.nHeight; ++y)
        for (int x = 0; x < actual.nWidth; ++x) {
            const Pixel p = actual.GetPixel(x, y);
            ASSERT_EQ(qRgb(p.c[2], p.c[1], p.c[0]), expected.pixel(x, y)) << x << "," << y;
        }
}

bool SameBytes(const C24BitMap& a, const C24BitMap& b) {
    // Row padding takes part in the comparison, so a turn that leaves different padding bytes
    // counts as a change.
    return a.nWidth == b.nWidth && a.nHeight == b.nHeight && a.nLineBytes == b.nLineBytes &&
           std::equal(a.pBits.get(), a.pBits.get() + a.nLineBytes * a.nHeight, b.pBits.get());
}

} // namespace

TEST(Resample, BilinearSampleBlendsClampedNeighbours) {
    C24BitMap picture;
    // Columns 10, 21, 100, 200 in every channel, on two rows.
    const int values[] = {10, 21, 100, 200};
    Paint(picture, 4, 2, [&](int x, int y) { return Px(values[x] + y, values[x], values[x]); });

    EXPECT_EQ(BilinearSample(picture, 1, 1, 0, 0), picture.GetPixel(1, 1));
    // Green at columns 0 and 1 is 10 and 21; half of each gives 15.5.
    EXPECT_EQ(BilinearSample(picture, 0, 0, 0.5f, 0).c[1], 15) << "15.5 truncated";
    EXPECT_EQ(BilinearSample(picture, 3, 0, 0.7f, 0), picture.GetPixel(3, 0)) << "x + 1 clamps to the edge";
    // Column 2 with fraction -0.5 weighs 100 by 1.5 and 200 by -0.5, giving 150 - 100 = 50.
    EXPECT_EQ(BilinearSample(picture, 2, 0, -0.5f, 0).c[1], 50) << "a negative fraction extrapolates";
    // A fraction of 2 gives -100 + 400 = 300, which saturates to 255.
    EXPECT_EQ(BilinearSample(picture, 2, 0, 2.0f, 0).c[1], 255) << "clamped above";
    // Column 1 with fraction -1.5 gives 2.5 times 21 minus 1.5 times 100 = -97.5, which saturates
    // to 0.
    EXPECT_EQ(BilinearSample(picture, 1, 0, -1.5f, 0).c[1], 0) << "clamped below";
    // Both coordinates and their +1 neighbours clamp to column 0, row 1, so every weight falls on
    // that one pixel.
    EXPECT_EQ(BilinearSample(picture, -7, 9, 0.25f, 0.25f), picture.GetPixel(0, 1));
    // An empty picture has nothing to sample and yields black.
    EXPECT_EQ(BilinearSample(C24BitMap(), 0, 0, 0.5f, 0.5f), Px(0, 0, 0));
}

TEST(Resample, ResizeBmpFileMatchesTheExactSample) {
    TempFolder folder;
    // Shrinks, enlargements, mixed directions, collapses to one row or column, and an unchanged
    // size.
    struct Case {
        int width, height, newWidth, newHeight;
    } cases[] = {{13, 9, 5, 7}, {13, 9, 29, 17}, {101, 37, 40, 90},
                 {7, 3, 3, 1},  {3, 5, 1, 11},   {13, 9, 13, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " -> " << c.newWidth << "x" << c.newHeight);
        C24BitMap source;
        Paint(source, c.width, c.height, Noise);
        ASSERT_TRUE(source.Save(folder.File("in.bmp")));
        ASSERT_TRUE(ResizeBmpFile(folder.File("in.bmp"), folder.File("out.bmp"), c.newWidth, c.newHeight));

        const QImage result(QString::fromStdString(folder.File("out.bmp")));
        ASSERT_EQ(result.size(), QSize(c.newWidth, c.newHeight));
        // The step between sampled source positions is old size over new in single precision: 13
        // columns to 5 gives 2.6.
        const float scaleX = static_cast<float>(c.width) / static_cast<float>(c.newWidth);
        const float scaleY = static_cast<float>(c.height) / static_cast<float>(c.newHeight);
        for (int j = 0; j < c.newHeight; ++j)
            for (int i = 0; i < c.newWidth; ++i) {
                // The int times float product is exact in double, so the one cast to float is the
                // single rounding that a float multiply would make.
                const auto [ix, fx] = Split(static_cast<float>(static_cast<double>(i) * scaleX));
                const auto [iy, fy] = Split(static_cast<float>(static_cast<double>(j) * scaleY));
                const Pixel p = ExactSample(Noise, c.width, c.height, ix, iy, fx, fy);
                ASSERT_EQ(result.pixel(i, j), qRgb(p.c[2], p.c[1], p.c[0])) << i << "," << j;
            }
    }
}

TEST(Resample, HalvingTakesEverySecondPixelAndResizingInPlaceWorks) {
    TempFolder folder;
    const std::string path = folder.File("pic.bmp");
    C24BitMap source;
    Paint(source, 420, 560, Noise);
    ASSERT_TRUE(source.Save(path));
    // 420 to 210 is a scale of exactly 2, so every position is whole and every fraction is zero,
    // and each sample is one source pixel. Source and destination are the same file here.
    ASSERT_TRUE(ResizeBmpFile(path, path, 210, 280));
    C24BitMap half;
    ASSERT_TRUE(half.Load(path));
    ASSERT_EQ(half.nWidth, 210);
    ASSERT_EQ(half.nHeight, 280);
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 210; ++x)
            ASSERT_EQ(half.GetPixel(x, y), Noise(2 * x, 2 * y)) << x << "," << y;
}

TEST(Resample, ResizeBmpFileRefusesWithoutWriting) {
    TempFolder folder;
    C24BitMap source;
    Paint(source, 5, 5, Noise);
    ASSERT_TRUE(source.Save(folder.File("in.bmp")));
    // Zero or negative target sizes, and a missing source below, must fail and leave out.bmp with
    // no bytes.
    for (const auto& [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}}) {
        EXPECT_FALSE(ResizeBmpFile(folder.File("in.bmp"), folder.File("out.bmp"), w, h));
        EXPECT_TRUE(ReadFileBytes(folder.File("out.bmp")).empty());
    }
    EXPECT_FALSE(ResizeBmpFile(folder.File("missing.bmp"), folder.File("out.bmp"), 3, 3));
    EXPECT_TRUE(ReadFileBytes(folder.File("out.bmp")).empty());
}

TEST(Rotate, RightAngleTurnsMatchQImage) {
    for (const auto& [w, h] : {std::pair{7, 4}, {3, 2}, {1, 5}, {6, 1}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        C24BitMap source;
        Paint(source, w, h, Noise);
        const QImage image = ToQImage(Noise, w, h);
        C24BitMap turned;
        source.RolRight90(turned);
        // In Qt's downward y axis, rotate(90) is a clockwise turn, the same sense as RolRight90.
        ExpectSamePicture(image.transformed(QTransform().rotate(90)), turned);
        source.RolLeft90(turned);
        ExpectSamePicture(image.transformed(QTransform().rotate(-90)), turned);
        source.Rol180(turned);
        ExpectSamePicture(image.transformed(QTransform().rotate(180)), turned);
    }

    C24BitMap source;
    Paint(source, 3, 2, Noise);
    C24BitMap turned;
    source.RolRight90(turned);
    // A 3x2 picture turned right is 2 wide, so column 1 is its rightmost column.
    EXPECT_EQ(turned.GetPixel(1, 0), source.GetPixel(0, 0)) << "top-left goes to top-right";
}

TEST(Rotate, TurnsUndoEachOther) {
    C24BitMap source;
    Paint(source, 9, 5, Noise);
    C24BitMap once;
    C24BitMap twice;
    source.RolRight90(once);
    once.RolLeft90(twice);
    EXPECT_TRUE(SameBytes(source, twice));
    source.Rol180(once);
    once.Rol180(twice);
    EXPECT_TRUE(SameBytes(source, twice));
    C24BitMap thrice;
    C24BitMap full;
    source.RolRight90(once);
    once.RolRight90(twice);
    twice.RolRight90(thrice);
    thrice.RolRight90(full);
    EXPECT_TRUE(SameBytes(source, full));

    // The destinations still hold earlier turns, so an empty source must also clear what was
    // there.
    C24BitMap empty;
    empty.RolRight90(once);
    EXPECT_TRUE(once.IsEmpty());
    RolAngle(empty, twice, 30);
    EXPECT_TRUE(twice.IsEmpty());
}

TEST(Rotate, RolAngleZeroCopiesEveryByte) {
    C24BitMap source;
    Paint(source, 5, 3, Noise);
    // Five pixels take 15 bytes, so the bytes from 15 to the line end are row padding; a non-zero
    // marker there shows whether the zero-angle path copies them.
    for (int i = 0; i < source.nLineBytes * source.nHeight; ++i)
        if (i % source.nLineBytes >= 15)
            source.pBits[i] = 0xA5; // padding
    C24BitMap turned;
    RolAngle(source, turned, 0);
    EXPECT_TRUE(SameBytes(source, turned));
}

TEST(Rotate, RolAngleMatchesTheExactSample) {
    for (const auto& [width, height, degrees] : {std::tuple{13, 9, 30.0f},
                                                 {13, 9, -17.5f},
                                                 {13, 9, 90.0f},
                                                 {13, 9, 200.0f},
                                                 {13, 9, 360.0f},
                                                 {301, 203, 1.0f},
                                                 {301, 203, 33.3f},
                                                 {203, 301, -71.0f}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height << " " << degrees << " degrees");
        C24BitMap source;
        Paint(source, width, height, Noise);
        // Radians, cosine and sine are each rounded to float after a long double step, so the
        // expected positions use the same single-precision constants that RolAngle is checked
        // against.
        const auto rad = static_cast<float>(static_cast<long double>(degrees) * M_PI * (1.0L / 180));
        const auto c = static_cast<float>(std::cos(static_cast<long double>(rad)));
        const auto s = static_cast<float>(std::sin(static_cast<long double>(rad)));
        C24BitMap turned;
        RolAngle(source, turned, degrees);
        ASSERT_EQ(turned.nWidth, width);
        ASSERT_EQ(turned.nHeight, height);
        // Destination (x, y) samples source (x c + y s, y c - x s), a clockwise turn about the
        // top-left corner; positions outside the picture take clamped edge pixels.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // x c + y s is exact in the 64-bit mantissa; rounding it to single is the one rounding.
                const auto [ix, fx] = Split(
                    static_cast<float>(x * static_cast<long double>(c) + y * static_cast<long double>(s)));
                const auto [iy, fy] = Split(
                    static_cast<float>(y * static_cast<long double>(c) - x * static_cast<long double>(s)));
                ASSERT_EQ(turned.GetPixel(x, y), ExactSample(Noise, width, height, ix, iy, fx, fy))
                    << x << "," << y;
            }
    }
}

TEST(Rotate, RolAngleTurnsClockwiseAboutTheTopLeftCorner) {
    // A picture that is bright on its top row only: after a quarter turn every pixel samples
    // the top row, so the whole picture is bright; the first column is the top-left pixel.
    C24BitMap source;
    // Green is 200 all along the top row, so the check at 199 leaves room for a blend that float
    // error tips just below 200.
    Paint(source, 8, 6, [](int x, int y) { return y == 0 ? Px(200 + x, 200, 200) : Px(0, 0, 0); });
    C24BitMap turned;
    RolAngle(source, turned, 90);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_GE(turned.GetPixel(x, y).c[1], 199) << x << "," << y;
    // At (0, 0) both products are zero, so the sample lands exactly on the source's top-left
    // pixel.
    EXPECT_EQ(turned.GetPixel(0, 0), source.GetPixel(0, 0));
}
