#pragma once

#include "imgprc/FileName.h"

#include <Magick++.h>
#include <string>

namespace imgbridge {

// Whether the library writes format: BMP, JPEG, PNG, TIFF, TGA, PCX and Sun raster (GIF is
// read only).
bool CanWrite(imgprc::ImageFormat format);

// Writes picture (as DecodePicture gives it) at path, an existing file that is truncated and
// filled. BMP is the plain 24-bit bitmap with the 54-byte header that imgprc's C24BitMap reads;
// option is the JPEG quality (brought into 1..100) or the TIFF compression code. False when
// the format is not written or anything fails.
bool WritePicture(Magick::Image picture, imgprc::ImageFormat format, int option, const std::string& path);

} // namespace imgbridge
