#pragma once

#include "imgprc/BitMap.h"

#include <cstdint>
#include <gtest/gtest.h>

// Pictures for the image library's tests, described by a function of (x, y) so that expected
// values come from the function rather than from the picture's own storage.
namespace imgprc::test {

inline Pixel Px(int b, int g, int r) {
    return Pixel{{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r)}};
}

// A deterministic jumble in which neighbouring pixels and channels differ.
inline Pixel Noise(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return Px(h & 255, (h >> 8) & 255, (h >> 16) & 255);
}

template <typename Colour> void Paint(C24BitMap& picture, int width, int height, Colour colour) {
    ASSERT_TRUE(picture.Create(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, colour(x, y));
}

// Every 24-bit colour once, in a picture of 4096 x 4096: pixel y * 4096 + x has that index as
// its colour, blue in the low byte and red in the high one.
inline void PaintEveryColour(C24BitMap& picture) {
    ASSERT_TRUE(picture.Create(4096, 4096));
    for (int y = 0; y < 4096; ++y) {
        uint8_t* p = picture.PixelAddress(0, y);
        for (int x = 0; x < 4096; ++x, p += 3) {
            const int index = y * 4096 + x;
            p[0] = index & 255;
            p[1] = (index >> 8) & 255;
            p[2] = index >> 16;
        }
    }
}

} // namespace imgprc::test
