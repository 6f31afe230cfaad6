#pragma once

#include <Magick++.h>

namespace imgbridge {

// Turns picture, already thresholded to black and white, into the bilevel picture fax
// compression takes (two-colour map, each pixel indexed), as Magick's own change of type does.
// Magick makes the indexed pixels beside the plain ones, two caches of the picture at once,
// which for the largest camera pictures its limits do not allow; here the black and white go
// into one bit a pixel first and the plain pixels are let go before the indexed ones are made,
// so only one cache is ever held. The written file is the same.
void MakeBilevel(Magick::Image& picture);

} // namespace imgbridge
