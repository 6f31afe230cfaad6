#pragma once

#include "imgprc/FileName.h"

#include <Magick++.h>
#include <optional>
#include <string_view>

namespace imgbridge {

// Largest input file read, and largest picture decoded (per side and in pixels): beyond them a
// conversion fails before pixel memory is taken.
inline constexpr long long kMaxInputBytes = 256LL * 1024 * 1024;
inline constexpr long long kMaxSide = 16384;
inline constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// Decodes bytes with the coder of format (named explicitly, never guessed by Magick) into an
// 8-bit RGB or grey picture without transparency (transparent parts on white). Only the first
// frame of a multi-frame file is read. Any error, and any sign of a damaged file, gives nothing.
std::optional<Magick::Image> DecodePicture(std::string_view bytes, imgprc::ImageFormat format);

} // namespace imgbridge
