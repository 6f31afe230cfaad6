#pragma once

#include <string>

namespace imgbridge {

// libtiff puts every directory and every value stored outside its entry on an even offset, and
// seeks over the odd byte before it without writing it (after a JPEG-compressed file's tables,
// before a directory); in Magick's in-memory blob that byte is whatever the memory held, so one
// picture gave files that differ in it from run to run and lane to lane. Sets to zero every
// byte of a classic TIFF file that no header, directory, value or strip (or tile) covers; a
// file whose structure does not hold together is left as it is.
void ClearTiffPads(std::string& tiff);

} // namespace imgbridge
