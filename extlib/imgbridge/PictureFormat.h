#pragma once

#include "imgprc/FileName.h"

#include <string>
#include <string_view>

// Which coder reads a picture: by its content, against the formats the library handles.
namespace imgbridge {

// The format that the bytes' signature names: BMP, GIF, JPEG, PNG, TIFF, PCX or Sun raster.
// TGA has no signature, so bytes that match none are TGA only when the caller says so
// (declaredType); anything else gives FormatUnknown.
imgprc::ImageFormat RecogniseFormat(std::string_view bytes, int declaredType);

// The Magick coder that reads or writes a format; empty for codes the library does not handle.
std::string CoderName(imgprc::ImageFormat format);

} // namespace imgbridge
