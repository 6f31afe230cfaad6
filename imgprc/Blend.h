#pragma once

#include "imgprc/BitMap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

// The bilinear blend of the image library, shared by the resize and the turns. Its result is
// defined by extended-precision arithmetic; the common case gets the same bits from double
// precision, where every step is exact.
namespace imgprc::blend {

// A fraction strictly between -1 and 1 with no bits below 2^-20. Such fractions make every
// weight a multiple of 2^-40 below 4 in magnitude and every weighted sum of channel bytes a
// multiple of 2^-40 below 2^12: 52 bits, exact in double precision as in extended precision,
// so both give the exact blend and truncate it alike. A position of magnitude 8 or more in
// single precision always leaves such a fraction.
inline bool OnFineGrid(float fraction) {
    if (!(std::fabs(fraction) < 1))
        return false;
    const float scaled = fraction * 1048576.0f; // a power of two: exact
    return static_cast<float>(static_cast<int32_t>(scaled)) == scaled;
}

// Below 0 gives 0, above 255 gives 255, the rest is truncated (without branches).
inline uint8_t ChannelOf(double value) {
    return static_cast<uint8_t>(std::min(std::max(value, 0.0), 255.0));
}

inline uint8_t ChannelOf(long double value) {
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<uint8_t>(value);
}

// The four weights of fractions wx, wy in the order of the blend: top left, bottom left, top
// right, bottom right.
template <typename Real> struct Weights {
    Real topLeft, bottomLeft, topRight, bottomRight;

    Weights(Real wx, Real wy)
        : topLeft((1 - wx) * (1 - wy)), bottomLeft((1 - wx) * wy), topRight(wx * (1 - wy)),
          bottomRight(wx * wy) {}

    uint8_t Channel(uint8_t tl, uint8_t bl, uint8_t tr, uint8_t br) const {
        return ChannelOf(topLeft * tl + bottomLeft * bl + topRight * tr + bottomRight * br);
    }
};

// The blend of four pixels into out in extended precision: the definition, for fractions off
// the fine grid.
[[gnu::noinline]] inline void BlendExtended(const uint8_t* topLeft, const uint8_t* bottomLeft,
                                            const uint8_t* topRight, const uint8_t* bottomRight, float fx,
                                            float fy, uint8_t* out) {
    const Weights<long double> w(fx, fy);
    for (int c = 0; c < 3; ++c)
        out[c] = w.Channel(topLeft[c], bottomLeft[c], topRight[c], bottomRight[c]);
}

// The blend of four pixels into out in double precision, for fractions on the fine grid.
[[gnu::always_inline]] inline void BlendOnGrid(const uint8_t* topLeft, const uint8_t* bottomLeft,
                                               const uint8_t* topRight, const uint8_t* bottomRight, float fx,
                                               float fy, uint8_t* out) {
    const Weights<double> w(fx, fy);
    out[0] = w.Channel(topLeft[0], bottomLeft[0], topRight[0], bottomRight[0]);
    out[1] = w.Channel(topLeft[1], bottomLeft[1], topRight[1], bottomRight[1]);
    out[2] = w.Channel(topLeft[2], bottomLeft[2], topRight[2], bottomRight[2]);
}

// The blend of four pixels into out, each channel weighted, summed, truncated and clamped. In
// double precision when both fractions are on the fine grid, else in extended precision.
[[gnu::always_inline]] inline void Blend(const uint8_t* topLeft, const uint8_t* bottomLeft,
                                         const uint8_t* topRight, const uint8_t* bottomRight, float fx,
                                         float fy, uint8_t* out) {
    if (OnFineGrid(fx) && OnFineGrid(fy))
        BlendOnGrid(topLeft, bottomLeft, topRight, bottomRight, fx, fy, out);
    else
        BlendExtended(topLeft, bottomLeft, topRight, bottomRight, fx, fy, out);
}

// The rows of a picture from the top, so a blend finds its pixels without address arithmetic.
class Rows {
public:
    explicit Rows(const C24BitMap& picture)
        : bits_(picture.pBits.get()), width_(picture.nWidth), height_(picture.nHeight),
          lineBytes_(picture.nLineBytes) {}

    // The first byte of row y clamped into the picture (y = 0 the top row).
    const uint8_t* At(int64_t y) const {
        return bits_ + lineBytes_ * (height_ - 1 - std::clamp<int64_t>(y, 0, height_ - 1));
    }

    // The byte offset in a row of column x clamped into the picture.
    ptrdiff_t Column(int64_t x) const { return 3 * std::clamp<int64_t>(x, 0, width_ - 1); }

private:
    const uint8_t* bits_;
    int64_t width_;
    int64_t height_;
    int64_t lineBytes_;
};

} // namespace imgprc::blend
