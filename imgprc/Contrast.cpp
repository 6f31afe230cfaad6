#include "imgprc/Contrast.h"

#include <algorithm>
#include <array>

namespace imgprc {
namespace {

// What a channel byte becomes, for every value it can have.
using ChannelMap = std::array<uint8_t, 256>;

uint8_t ClampToChannel(int64_t value) {
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

// Applies one map per channel position (blue, green, red) to every pixel; padding is untouched.
void MapChannels(C24BitMap& picture, const std::array<ChannelMap, 3>& maps) {
    for (int32_t y = 0; y < picture.nHeight; ++y) {
        uint8_t* pixel = picture.PixelAddress(0, y);
        for (int32_t x = 0; x < picture.nWidth; ++x, pixel += 3)
            for (int c = 0; c < 3; ++c)
                pixel[c] = maps[c][pixel[c]];
    }
}

// The weights are the double constants, widened: their sum in extended precision is exact, so
// the truncated grey level is that of the exact products.
constexpr long double kRedWeight = 0.30;
constexpr long double kGreenWeight = 0.59;
constexpr long double kBlueWeight = 0.11;

uint8_t GreyLevel(const uint8_t* pixel) {
    return static_cast<uint8_t>(kRedWeight * pixel[2] + kGreenWeight * pixel[1] + kBlueWeight * pixel[0]);
}

} // namespace

void ToGray(const C24BitMap& source, C256BitMap& destination) {
    if (!destination.Create(source.nWidth, source.nHeight))
        return;
    for (int32_t y = 0; y < source.nHeight; ++y) {
        const uint8_t* pixel = source.PixelAddress(0, y);
        uint8_t* grey = destination.PixelAddress(0, y);
        for (int32_t x = 0; x < source.nWidth; ++x, pixel += 3)
            grey[x] = GreyLevel(pixel);
    }
}

ContrastLevels FindContrastLevels(const C24BitMap& picture) {
    C256BitMap grey;
    ToGray(picture, grey);
    std::array<int64_t, 256> histogram{};
    for (int32_t y = 0; y < grey.nHeight; ++y) {
        const uint8_t* level = grey.PixelAddress(0, y);
        for (int32_t x = 0; x < grey.nWidth; ++x)
            ++histogram[level[x]];
    }
    const int64_t limit = int64_t{picture.nWidth} * picture.nHeight / 300;
    ContrastLevels levels;
    int64_t counted = 0;
    for (levels.lo = 0; levels.lo < 255; ++levels.lo)
        if ((counted += histogram[levels.lo]) > limit)
            break;
    counted = 0;
    for (levels.hi = 255; levels.hi > 0; --levels.hi)
        if ((counted += histogram[levels.hi]) > limit)
            break;
    return levels;
}

void AutoContrast(C24BitMap& picture, int32_t a, int32_t b) {
    if (picture.IsEmpty())
        return;
    const auto [lo, hi] = FindContrastLevels(picture);
    if (lo == hi)
        return;
    ChannelMap map;
    for (int v = 0; v < 256; ++v) {
        // The product comes first and the quotient truncates towards zero, also below lo.
        const int64_t stretched = (255 - 2 * int64_t{b}) * (v - lo) / (hi - lo);
        map[v] = ClampToChannel(stretched + b - a);
    }
    MapChannels(picture, {map, map, map});
}

bool AutoContrast(const std::string& sourcePath, const std::string& destinationPath, int32_t a, int32_t b) {
    C24BitMap picture;
    if (!picture.Load(sourcePath))
        return false;
    AutoContrast(picture, a, b);
    return picture.Save(destinationPath);
}

C24BitMap& AdjustContrast(C24BitMap& picture, int32_t a, int32_t b) {
    if (picture.IsEmpty())
        return picture;
    std::array<int, 3> minimum{999, 999, 999};
    std::array<int, 3> maximum{-1, -1, -1};
    for (int32_t y = 0; y < picture.nHeight; ++y) {
        const uint8_t* pixel = picture.PixelAddress(0, y);
        for (int32_t x = 0; x < picture.nWidth; ++x, pixel += 3)
            for (int c = 0; c < 3; ++c) {
                minimum[c] = std::min<int>(minimum[c], pixel[c]);
                maximum[c] = std::max<int>(maximum[c], pixel[c]);
            }
    }
    std::array<ChannelMap, 3> maps;
    for (int c = 0; c < 3; ++c) {
        const int range = maximum[c] - minimum[c];
        const int middle = (minimum[c] + maximum[c]) / 2;
        if (range == 0) {
            for (int v = 0; v < 256; ++v)
                maps[c][v] = static_cast<uint8_t>(v);
            continue;
        }
        const auto factor = static_cast<float>(static_cast<long double>(range + 2 * int64_t{a}) / range);
        for (int v = 0; v < 256; ++v) {
            const long double scaled = factor * static_cast<long double>(v - middle) + middle + b;
            maps[c][v] = scaled < 0 ? 0 : scaled > 255 ? 255 : static_cast<uint8_t>(scaled);
        }
    }
    MapChannels(picture, maps);
    return picture;
}

} // namespace imgprc
