#pragma once

#include "imgprc/BitMap.h"

#include <cstdint>
#include <string>

// Grey conversion and the two contrast operations of the contrast tool.
namespace imgprc {

// Re-creates destination with source's size and fills it with the grey level of each pixel:
// 0.30 R + 0.59 G + 0.11 B with the weights as double constants, summed in extended precision
// and truncated. The weights add up to a little less than 1, so a neutral (v, v, v) gives v - 1
// (white gives 254) and black gives 0.
void ToGray(const C24BitMap& source, C256BitMap& destination);

// The grey levels that AutoContrast stretches between: lo is the first level from the dark end
// at which more than (W * H) / 300 pixels have been counted, hi likewise from the light end.
struct ContrastLevels {
    int lo = 0;
    int hi = 255;
};
ContrastLevels FindContrastLevels(const C24BitMap& picture);

// Stretches every channel by the straight line that takes grey level lo to b - a and hi to
// 255 - b - a, in truncating integer arithmetic, clipping to 0..255: b is the margin kept at
// each end and a is subtracted from every result. When lo equals hi there is no line to draw
// and the picture is left as it is.
void AutoContrast(C24BitMap& picture, int32_t a, int32_t b);

// AutoContrast on a 24-bit BMP file, writing the result at destinationPath (which may be the
// same file). False, writing nothing, when the source cannot be loaded.
bool AutoContrast(const std::string& sourcePath, const std::string& destinationPath, int32_t a, int32_t b);

// Scales each channel about the middle of its own range so the range widens by a at each end
// (narrows for a negative a), then adds b, clipping to 0..255. A channel with one value all over
// the picture has no range to scale and is left as it is.
C24BitMap& AdjustContrast(C24BitMap& picture, int32_t a, int32_t b);

} // namespace imgprc
