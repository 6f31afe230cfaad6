#include "imgprc/Resample.h"

#include <vector>

namespace imgprc {
namespace {

// A sampling position split into its truncated integer part and the remaining fraction.
struct SamplePosition {
    int32_t whole;
    float fraction;
};

SamplePosition SplitPosition(float position) {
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
    if (!destination.Create(source.IsEmpty() ? 0 : width, height))
        return false;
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

bool ResizeBmpFile(const std::string& sourcePath, const std::string& destinationPath, int32_t width,
                   int32_t height) {
    C24BitMap source;
    C24BitMap destination;
    return source.Load(sourcePath) && ResizeBitMap(source, destination, width, height) &&
           destination.Save(destinationPath);
}

} // namespace imgprc
