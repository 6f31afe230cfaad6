/*
 * Gives straightforward versions of bilinear sampling, resizing, free-angle rotation and grey
 * conversion, which the tests require the library kernels to match byte for byte. Resizing and
 * rotation both compute a float source position for each destination pixel, split it into whole
 * and fraction, and pass both to BilinearSample. BilinearSample blends the four neighbours in long
 * double. Each kernel except BilinearSample first Creates the destination at its final size and
 * returns without writing if that fails; rows are then filled in storage order.
 */
#include "imgprc/tests/ReferenceKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace imgprc::reference {
namespace {

// A sampling position split into its truncated integer part and the remaining fraction.
struct SamplePosition {
    int32_t whole;
    float fraction;
};

SamplePosition SplitPosition(float position) {
    // The cast truncates toward zero: -0.5 gives whole 0 and fraction -0.5, and 2.75 gives 2 and
    // 0.75.
    const auto whole = static_cast<int32_t>(position);
    return {whole, position - static_cast<float>(whole)};
}

// The positions of destination pixels 0 .. count - 1 along one axis: i times the scale factor,
// the product rounded to single precision.
std::vector<SamplePosition> AxisPositions(int32_t count, float scale) {
    std::vector<SamplePosition> positions(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        positions[static_cast<size_t>(i)] = SplitPosition(static_cast<float>(i) * scale);
    return positions;
}

uint8_t ClampToChannel(long double value) {
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<uint8_t>(value);
}

int32_t Next(int32_t coordinate) {
    // The +1 neighbour of INT32_MAX stays INT32_MAX instead of overflowing.
    return coordinate < INT32_MAX ? coordinate + 1 : coordinate;
}

} // namespace

Pixel BilinearSample(const C24BitMap& picture, int32_t x, int32_t y, float fx, float fy) {
    if (picture.IsEmpty())
        return {};
    const uint8_t* topLeft = picture.PixelAddress(x, y);
    const uint8_t* bottomLeft = picture.PixelAddress(x, Next(y));
    const uint8_t* topRight = picture.PixelAddress(Next(x), y);
    const uint8_t* bottomRight = picture.PixelAddress(Next(x), Next(y));
    const long double wx = fx;
    const long double wy = fy;
    // The four weights sum to one; a fraction outside 0..1 makes some of them negative, so the
    // blend extrapolates and can leave 0..255 until it is clamped.
    const long double weightTopLeft = (1 - wx) * (1 - wy);
    const long double weightBottomLeft = (1 - wx) * wy;
    const long double weightTopRight = wx * (1 - wy);
    const long double weightBottomRight = wx * wy;
    Pixel sample;
    for (int c = 0; c < 3; ++c)
        sample.c[c] = ClampToChannel(weightTopLeft * topLeft[c] + weightBottomLeft * bottomLeft[c] +
                                     weightTopRight * topRight[c] + weightBottomRight * bottomRight[c]);
    return sample;
}

bool ResizeBitMap(const C24BitMap& source, C24BitMap& destination, int32_t width, int32_t height) {
    // An empty source gives a zero-width destination, with the height kept as asked.
    if (!destination.Create(source.IsEmpty() ? 0 : width, height))
        return false;
    // The scale is old size over new, so 13 columns to 5 steps by 2.6 source columns.
    const float scaleX = static_cast<float>(source.nWidth) / static_cast<float>(width);
    const float scaleY = static_cast<float>(source.nHeight) / static_cast<float>(height);
    // A position depends only on its own axis, so rows can be walked in storage order.
    const std::vector<SamplePosition> columns = AxisPositions(width, scaleX);
    const std::vector<SamplePosition> rows = AxisPositions(height, scaleY);
    for (int32_t j = 0; j < height; ++j) {
        const SamplePosition& row = rows[static_cast<size_t>(j)];
        uint8_t* out = destination.PixelAddress(0, j);
        for (const SamplePosition& column : columns) {
            const Pixel sample =
                BilinearSample(source, column.whole, row.whole, column.fraction, row.fraction);
            out[0] = sample.c[0];
            out[1] = sample.c[1];
            out[2] = sample.c[2];
            out += 3;
        }
    }
    return true;
}

void RolAngle(const C24BitMap& source, C24BitMap& destination, float degrees) {
    const auto radians =
        static_cast<float>(static_cast<long double>(degrees) * static_cast<long double>(M_PI) * (1.0L / 180));
    const auto cosine = static_cast<float>(std::cos(static_cast<long double>(radians)));
    const auto sine = static_cast<float>(std::sin(static_cast<long double>(radians)));
    if (!destination.Create(source.nWidth, source.nHeight))
        return;
    // A zero angle, -0 included, takes CopyFrom instead of sampling; a full turn is not zero in
    // radians and is sampled.
    if (radians == 0) {
        destination.CopyFrom(source);
        return;
    }
    // Each destination pixel depends only on its own position, so rows go in storage order.
    for (int32_t y = 0; y < source.nHeight; ++y) {
        uint8_t* out = destination.PixelAddress(0, y);
        for (int32_t x = 0; x < source.nWidth; ++x, out += 3) {
            // Destination (x, y) reads source (x cos + y sin, y cos - x sin), a turn about the
            // top-left corner; the long double sum is rounded to float once.
            const auto sx =
                static_cast<float>(static_cast<long double>(x) * cosine + static_cast<long double>(y) * sine);
            const auto sy =
                static_cast<float>(static_cast<long double>(y) * cosine - static_cast<long double>(x) * sine);
            const auto ix = static_cast<int32_t>(sx);
            const auto iy = static_cast<int32_t>(sy);
            const Pixel sample =
                BilinearSample(source, ix, iy, sx - static_cast<float>(ix), sy - static_cast<float>(iy));
            std::memcpy(out, sample.c.data(), 3);
        }
    }
}

namespace {

// The weights are the double constants, widened: their sum in extended precision is exact, so
// the truncated grey level is that of the exact products.
constexpr long double kRedWeight = 0.30;
constexpr long double kGreenWeight = 0.59;
constexpr long double kBlueWeight = 0.11;

uint8_t GreyLevel(const uint8_t* pixel) {
    // Channels are stored blue, green, red, so pixel[2] takes the red weight; the sum is
    // truncated, not rounded.
    return static_cast<uint8_t>(kRedWeight * pixel[2] + kGreenWeight * pixel[1] + kBlueWeight * pixel[0]);
}

} // namespace

void ToGray(const C24BitMap& source, C256BitMap& destination) {
    // The grey picture gets the source size, with one byte per pixel.
    if (!destination.Create(source.nWidth, source.nHeight))
        return;
    for (int32_t y = 0; y < source.nHeight; ++y) {
        const uint8_t* pixel = source.PixelAddress(0, y);
        uint8_t* grey = destination.PixelAddress(0, y);
        for (int32_t x = 0; x < source.nWidth; ++x, pixel += 3)
            grey[x] = GreyLevel(pixel);
    }
}

} // namespace imgprc::reference
