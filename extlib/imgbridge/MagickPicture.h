#pragma once

#include "extlib/imgbridge/MagickShare.h"
#include "extlib/imgbridge/Picture.h"

#include <Magick++.h>
#include <optional>
#include <string>
#include <string_view>

// The formats that only Magick's coders read.
namespace imgbridge {

// The first frame of bytes read with coder (named explicitly, never guessed by Magick) as an
// 8-bit RGB or grey picture without transparency (transparent parts on white). Nothing for any
// error, any sign of a damaged file, or a picture beyond the decoding limits. Once the header
// has given the size, share takes the picture's share of Magick's limits, to be held while the
// picture lives.
std::optional<Magick::Image> ReadWithMagick(std::string_view bytes, const std::string& coder,
                                            MagickShare& share);

// Puts the pixels of image into rows of target's own and its resolution into target's
// density; false when memory is short.
bool TakePixels(Magick::Image image, Picture& target);

} // namespace imgbridge
