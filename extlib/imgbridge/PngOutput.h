#pragma once

#include <Magick++.h>
#include <string>

namespace imgbridge {

// The PNG file that Magick's PNG coder writes for picture (asked to leave out its time chunks),
// made with libpng on the calling thread alone: Magick's coder lets one thread of a process write
// PNG at a time, so lanes converting to PNG waited for each other. Covered are the pictures that
// coder writes as 8-bit RGB: opaque, more than 256 colours, Magick's defaults for gamma,
// primaries, rendering intent and background, no page offset, a resolution per inch or per
// centimetre or none, no profile but EXIF, no property but comments and EXIF tags (beside those
// the coder leaves out). Empty for every other picture, which Magick's coder must write, and
// when libpng fails. The picture is only read (its property and profile lists are walked).
std::string EncodePng(Magick::Image& picture);

} // namespace imgbridge
