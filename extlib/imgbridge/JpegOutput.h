#pragma once

#include "extlib/imgbridge/Picture.h"

#include <string>

namespace imgbridge {

// Creates or replaces the file at path, through the suite's write helper, with the JPEG file of
// a picture decoded for JPEG output, at quality (brought into 1..100); false when nothing was
// written. The file is what Magick wrote before: baseline, the standard tables scaled to the
// quality, one grey component when every pixel is grey, the resolution of the source, a JPEG
// source's sampling, application markers and comments kept, and for other sources the colour
// halved both ways below quality 90 and kept whole from 90 up.
bool WriteJpegPicture(const Picture& picture, int quality, const std::string& path);

} // namespace imgbridge
