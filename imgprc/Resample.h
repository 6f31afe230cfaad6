#pragma once

#include "imgprc/BitMap.h"

#include <cstdint>
#include <string>

// Bilinear resampling of 24-bit pictures, as the tools' previews use it.
namespace imgprc {

// The blend of pixels (x, y), (x, y + 1), (x + 1, y) and (x + 1, y + 1), each taken with clamping,
// weighted by the fractions fx and fy in extended precision; each channel is truncated and
// clamped to 0..255. A negative fraction (a position just left of or above the picture) weighs
// outside 0..1, and the clamping bounds the result.
Pixel BilinearSample(const C24BitMap& picture, int32_t x, int32_t y, float fx, float fy);

// Resamples source to width x height into destination. Destination pixel i samples source
// position i * (W / width) in single precision, without a half-pixel offset, so shrinking skips
// pixels rather than averaging them. False, with destination empty, for a size below 1 or an
// empty source.
bool ResizeBitMap(const C24BitMap& source, C24BitMap& destination, int32_t width, int32_t height);

// Loads the 24-bit BMP file at sourcePath, resamples it with ResizeBitMap and saves it at
// destinationPath (which may be the same file). Writes nothing and gives false when the source
// cannot be loaded or a size is below 1.
bool ResizeBmpFile(const std::string& sourcePath, const std::string& destinationPath, int32_t width,
                   int32_t height);

} // namespace imgprc
