#pragma once

#include "imgprc/FileName.h"

#include <Magick++.h>
#include <string>

namespace imgbridge {

// Whether the library writes format: BMP, JPEG, PNG, TIFF, TGA, PCX and Sun raster (GIF is
// read only).
bool CanWrite(imgprc::ImageFormat format);

// The file bytes of picture (as DecodePicture gives it) in format. BMP is the plain 24-bit
// bitmap with the 54-byte header that imgprc's C24BitMap reads; option is the JPEG quality
// (brought into 1..100) or the TIFF compression code. Empty when the format is not written or
// anything fails.
std::string EncodePicture(Magick::Image picture, imgprc::ImageFormat format, int option);

// Creates or replaces the file at path with EncodePicture's bytes, through the suite's write
// helper: never half written, a symbolic link at path replaced rather than followed, an
// existing file's mode kept. False when nothing was written.
bool WritePicture(const Magick::Image& picture, imgprc::ImageFormat format, int option,
                  const std::string& path);

} // namespace imgbridge
