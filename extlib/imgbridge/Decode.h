#pragma once

#include "extlib/imgbridge/Picture.h"
#include "imgprc/FileName.h"
#include "platform/picture/PictureLimits.h"

#include <optional>
#include <string_view>

namespace imgbridge {

// Decodes bytes in format (as recognised, never guessed by a coder) into an 8-bit RGB or grey
// picture without transparency (transparent parts on white), held for output (BMP when not
// said). For BMP and JPEG output: JPEG files (but CMYK ones) through libjpeg straight into
// rows, the 24-bit uncompressed BMP where it lies in bytes (which must outlive the picture),
// anything else through Magick and then into rows. For the other outputs every format goes
// through Magick, so what Magick keeps of a source (profiles, resolution) passes on. Only the
// first frame of a multi-frame file is read. Any error, any sign of a damaged file, and a
// picture above the suite's pixel limit (its size read from the header, before any pixel is
// decoded) give nothing.
std::optional<Picture> DecodePicture(std::string_view bytes, imgprc::ImageFormat format,
                                     imgprc::ImageFormat output = imgprc::FormatBmp);

// Whether pictures for output are written from their rows of pixels.
bool WrittenFromRows(imgprc::ImageFormat output);

} // namespace imgbridge
