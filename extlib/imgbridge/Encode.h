#pragma once

#include "extlib/imgbridge/Picture.h"
#include "imgprc/FileName.h"

#include <string>

namespace imgbridge {

// Whether the library writes format: BMP, JPEG, PNG, TIFF, TGA, PCX and Sun raster (GIF is
// read only).
bool CanWrite(imgprc::ImageFormat format);

// Creates or replaces the file at path with picture (as DecodePicture gave it for format) in
// format, through the suite's write helper: never half written, a symbolic link at path
// replaced rather than followed, an existing file's mode kept. BMP is the plain 24-bit bitmap
// with the 54-byte header, as imgprc's C24BitMap::Save writes it; option is the JPEG quality
// (brought into 1..100) or the TIFF compression code. False when nothing was written. Magick's
// picture in picture is changed on the way: write a picture once.
bool WritePicture(Picture& picture, imgprc::ImageFormat format, int option, const std::string& path);

} // namespace imgbridge
