#pragma once

#include "imgprc/BitMap.h"

#include <cstdint>

// The image kernels as they were before they were made fast, kept word for word as the
// reference that the fast ones must match byte for byte.
namespace imgprc::reference {

Pixel BilinearSample(const C24BitMap& picture, int32_t x, int32_t y, float fx, float fy);
bool ResizeBitMap(const C24BitMap& source, C24BitMap& destination, int32_t width, int32_t height);
void RolAngle(const C24BitMap& source, C24BitMap& destination, float degrees);

void ToGray(const C24BitMap& source, C256BitMap& destination);

} // namespace imgprc::reference
