#pragma once

#include "extlib/imgbridge/MagickShare.h"
#include "extlib/imgbridge/Scratch.h"
#include "imgprc/BitMap.h"
#include "platform/jpeg/JpegCodec.h"

#include <Magick++.h>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace imgbridge {

// Pixels as a BMP file stores them: blue, green and red bytes, rows padded to whole words,
// the bottom row first.
struct BgrRows {
    const uint8_t* bottom = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t lineBytes = 0;

    const uint8_t* Row(int32_t fromTop) const {
        return bottom + size_t(lineBytes) * size_t(height - 1 - fromTop);
    }
};

// A decoded picture, held the way its output format is written: BMP and JPEG from rows of
// pixels, every other format from Magick's picture.
struct Picture {
    // The rows, in memory of the picture's own or, for a 24-bit BMP source stored bottom row
    // first, inside the source's bytes (which must then outlive the picture).
    BgrRows pixels;
    Scratch memory;
    // A BMP source's info header, whose resolution a BMP output keeps as C24BitMap::Save does.
    std::optional<imgprc::BITMAPINFOHEADER> bmpHeader;
    // What a JPEG source says beyond its pixels (sampling, application markers and comments),
    // which a JPEG output keeps.
    std::optional<zz::jpeg::JpegHeader> jpeg;
    // The resolution that the source gives, which a JPEG output keeps.
    std::optional<zz::jpeg::Density> density;
    // The picture's share of Magick's limits, taken when Magick decodes it and held while the
    // picture lives; declared before image, so it is given back once image is gone.
    MagickShare share;
    std::optional<Magick::Image> image;

    // Rows of the picture's own for width x height pixels, their padding zero; false when
    // memory is short.
    bool OwnRows(int32_t width, int32_t height);
    // A row of those to fill, counted from the top.
    uint8_t* OwnRow(int32_t fromTop) {
        return memory.data() + size_t(pixels.lineBytes) * size_t(pixels.height - 1 - fromTop);
    }

    // The size in pixels, named as Magick's picture names it.
    size_t columns() const { return image ? image->columns() : size_t(pixels.width); }
    size_t rows() const { return image ? image->rows() : size_t(pixels.height); }
};

} // namespace imgbridge
