#pragma once

#include <Magick++.h>
#include <string_view>

// A JPEG picture for the formats Magick writes, without Magick's JPEG decoder: for a grey file
// that decoder opens the 16-bit pixel cache and then reopens it with colour indexes, holding
// both caches at once, and the TIFF, TGA, PCX and Sun raster writers turn the indexes back into
// plain pixels, again holding two caches. A large grey photo exceeds the process's limits either
// way.
namespace imgbridge {

// Fills picture, as Magick pinged it from bytes (with the properties, profiles, resolution and,
// for grey, the 256-grey colour map that a whole read gives), with the pixels our JPEG reader
// decodes, in a cache opened once: 8-bit RGB for a YCbCr or RGB file as Magick's decoder leaves
// it; a grey file's greys as plain pixels, in the form those writers turn Magick's indexed
// picture into, which they write to the same bytes, so they work on it in place. False, picture
// untouched, for any other form (CMYK and YCCK need Magick's conversion) and for any file our
// reader refuses: Magick reads those.
bool FillFromJpeg(Magick::Image& picture, std::string_view bytes);

} // namespace imgbridge
