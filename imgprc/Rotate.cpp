#include "imgprc/Rotate.h"

#include "imgprc/Blend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace imgprc {
namespace {

// Fills destination (already created) from source: destination pixel (xd, yd) comes from
// rowStart(yd) + xd * step in source's buffer. A band of destination rows is filled column by
// column, so a turn by a quarter reads neighbouring source bytes one after the other instead of
// striding down a whole column per row.
template <typename RowStart> void CopyTurned(C24BitMap& destination, RowStart rowStart, ptrdiff_t step) {
    constexpr int32_t kBand = 16;
    std::array<uint8_t*, kBand> to{};
    std::array<const uint8_t*, kBand> from{};
    for (int32_t top = 0; top < destination.nHeight; top += kBand) {
        const int32_t rows = std::min(kBand, destination.nHeight - top);
        for (int32_t i = 0; i < rows; ++i) {
            to[i] = destination.PixelAddress(0, top + i);
            from[i] = rowStart(top + i);
        }
        for (int32_t xd = 0; xd < destination.nWidth; ++xd)
            for (int32_t i = 0; i < rows; ++i)
                std::memcpy(to[i] + 3 * static_cast<ptrdiff_t>(xd), from[i] + xd * step, 3);
    }
}

// Destination row y of the turn by cosine and sine into out. Source position of pixel x is
// x c + y s and y c - x s, each rounded once to single precision from the sum in Real; the
// products x c and x s grow by c and s a pixel, which is exact wherever the products themselves
// are (see PositionsExactInDouble; extended precision holds them always).
template <typename Real>
void TurnRow(const blend::Rows& rows, int32_t width, int32_t y, float cosine, float sine, uint8_t* out) {
    const Real c = cosine;
    const Real s = sine;
    const Real yc = y * c;
    const Real ys = y * s;
    Real xc = 0;
    Real xs = 0;
    for (int32_t x = 0; x < width; ++x, out += 3, xc += c, xs += s) {
        const auto sx = static_cast<float>(xc + ys);
        const auto sy = static_cast<float>(yc - xs);
        const auto ix = static_cast<int32_t>(sx);
        const auto iy = static_cast<int32_t>(sy);
        const float fx = sx - static_cast<float>(ix);
        const float fy = sy - static_cast<float>(iy);
        const uint8_t* top = rows.At(iy);
        const uint8_t* bottom = rows.At(int64_t{iy} + 1);
        const ptrdiff_t left = rows.Column(ix);
        const ptrdiff_t right = rows.Column(int64_t{ix} + 1);
        // A position of magnitude 8 or more leaves a fraction on the fine grid.
        if ((std::fabs(sx) >= 8 && std::fabs(sy) >= 8) || (blend::OnFineGrid(fx) && blend::OnFineGrid(fy)))
            blend::BlendOnGrid(top + left, bottom + left, top + right, bottom + right, fx, fy, out);
        else
            blend::BlendExtended(top + left, bottom + left, top + right, bottom + right, fx, fy, out);
    }
}

// Whether double precision holds every product and sum of the positions of a width x height
// picture exactly, as extended precision does: each product of a coordinate below 2^16 with a
// single-precision factor has at most 40 bits, all are multiples of the smaller unit in the
// last place of the two factors, and the sums stay below 2^53 of those units (bounded here by
// (W + H)(|c| + |s|)). Only angles whose
// cosine or sine is tiny need extended precision.
bool PositionsExactInDouble(float cosine, float sine, int32_t width, int32_t height) {
    const auto unit = [](float factor) {
        return factor == 0 ? 1.0
                           : std::ldexp(1.0, std::ilogb(factor) - (std::numeric_limits<float>::digits - 1));
    };
    const double smallest = std::min(unit(cosine), unit(sine));
    const double largest =
        (static_cast<double>(width) + static_cast<double>(height)) * (std::fabs(cosine) + std::fabs(sine));
    return largest / smallest < std::ldexp(1.0, std::numeric_limits<double>::digits);
}

} // namespace

// Source (x, y) goes to (H - 1 - y, x): destination row yd is source column yd read from the
// bottom row up, which is the buffer's own row order.
void C24BitMap::RolRight90(C24BitMap& destination) const {
    if (!destination.Create(nHeight, nWidth))
        return;
    CopyTurned(
        destination, [this](int32_t yd) { return pBits.get() + 3 * static_cast<ptrdiff_t>(yd); }, nLineBytes);
}

// Source (x, y) goes to (y, W - 1 - x): destination row yd is source column W - 1 - yd read from
// the top row down.
void C24BitMap::RolLeft90(C24BitMap& destination) const {
    if (!destination.Create(nHeight, nWidth))
        return;
    CopyTurned(
        destination, [this](int32_t yd) { return PixelAddress(nWidth - 1 - yd, 0); }, -nLineBytes);
}

// Source (x, y) goes to (W - 1 - x, H - 1 - y): destination row yd is source row H - 1 - yd read
// from right to left.
void C24BitMap::Rol180(C24BitMap& destination) const {
    if (!destination.Create(nWidth, nHeight))
        return;
    // Each destination row comes from one source row, so rows are walked one at a time.
    for (int32_t yd = 0; yd < nHeight; ++yd) {
        const uint8_t* from = PixelAddress(nWidth - 1, nHeight - 1 - yd);
        uint8_t* to = destination.PixelAddress(0, yd);
        for (int32_t xd = 0; xd < nWidth; ++xd, to += 3, from -= 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
}

void RolAngle(const C24BitMap& source, C24BitMap& destination, float degrees) {
    const auto radians =
        static_cast<float>(static_cast<long double>(degrees) * static_cast<long double>(M_PI) * (1.0L / 180));
    const auto cosine = static_cast<float>(std::cos(static_cast<long double>(radians)));
    const auto sine = static_cast<float>(std::sin(static_cast<long double>(radians)));
    if (!destination.Create(source.nWidth, source.nHeight))
        return;
    if (radians == 0) {
        destination.CopyFrom(source);
        return;
    }
    const bool exactInDouble = PositionsExactInDouble(cosine, sine, source.nWidth, source.nHeight);
    const blend::Rows rows(source);
    // Each destination pixel depends only on its own position, so rows go in storage order.
    for (int32_t y = 0; y < source.nHeight; ++y)
        (exactInDouble ? TurnRow<double> : TurnRow<long double>)(rows, source.nWidth, y, cosine, sine,
                                                                 destination.PixelAddress(0, y));
}

} // namespace imgprc
