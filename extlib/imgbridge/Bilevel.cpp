#include "extlib/imgbridge/Bilevel.h"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace imgbridge {
namespace {

using MagickCore::Quantum; // Magick's value macros name it unqualified

// The pixels one bit each (set: white), a row in whole bytes.
struct Bits {
    size_t rowBytes = 0;
    std::vector<uint8_t> bytes;

    bool White(size_t x, size_t y) const { return bytes[y * rowBytes + x / 8] & (0x80 >> (x % 8)); }
};

// Whether every pixel of image is plain black or plain white (without transparency), and then
// which; nothing for any other picture, which Magick's own change of type is left to.
std::optional<Bits> BlackAndWhite(const MagickCore::Image& image, MagickCore::ExceptionInfo* exception) {
    if (image.storage_class != MagickCore::DirectClass || image.matte != MagickCore::MagickFalse)
        return std::nullopt;
    Bits bits{(image.columns + 7) / 8, {}};
    bits.bytes.assign(bits.rowBytes * image.rows, 0);
    for (size_t y = 0; y < image.rows; ++y) {
        const MagickCore::PixelPacket* pixels =
            MagickCore::GetVirtualPixels(&image, 0, ssize_t(y), image.columns, 1, exception);
        if (pixels == nullptr)
            return std::nullopt;
        uint8_t* row = bits.bytes.data() + y * bits.rowBytes;
        for (size_t x = 0; x < image.columns; ++x) {
            const MagickCore::PixelPacket& pixel = pixels[x];
            if (pixel.red != pixel.green || pixel.red != pixel.blue)
                return std::nullopt;
            if (pixel.red == QuantumRange)
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
            else if (pixel.red != 0)
                return std::nullopt;
        }
    }
    return bits;
}

// Fills image (indexed, its map black then white) with bits, each pixel and its index.
bool Fill(MagickCore::Image& image, const Bits& bits) {
    for (size_t y = 0; y < image.rows; ++y) {
        MagickCore::PixelPacket* pixels =
            MagickCore::QueueAuthenticPixels(&image, 0, ssize_t(y), image.columns, 1, &image.exception);
        MagickCore::IndexPacket* indexes = MagickCore::GetAuthenticIndexQueue(&image);
        if (pixels == nullptr || indexes == nullptr)
            return false;
        for (size_t x = 0; x < image.columns; ++x) {
            const unsigned white = bits.White(x, y) ? 1 : 0;
            indexes[x] = MagickCore::IndexPacket(white);
            pixels[x] = image.colormap[white];
        }
        if (MagickCore::SyncAuthenticPixels(&image, &image.exception) == MagickCore::MagickFalse)
            return false;
    }
    return true;
}

} // namespace

void MakeBilevel(Magick::Image& picture) {
    std::unique_ptr<MagickCore::ExceptionInfo, decltype(&MagickCore::DestroyExceptionInfo)> exception(
        MagickCore::AcquireExceptionInfo(), &MagickCore::DestroyExceptionInfo);
    const MagickCore::Image& plain = *picture.constImage();
    if (std::optional<Bits> bits = BlackAndWhite(plain, exception.get())) {
        // Everything of the picture but its pixels, kept in a copy of one pixel; Magick scales
        // the page to the copy's size.
        const size_t columns = plain.columns;
        const size_t rows = plain.rows;
        const MagickCore::RectangleInfo page = plain.page;
        const MagickCore::RectangleInfo tileOffset = plain.tile_offset;
        MagickCore::Image* indexed =
            MagickCore::CloneImage(&plain, 1, 1, MagickCore::MagickTrue, exception.get());
        if (indexed == nullptr)
            throw std::bad_alloc();
        picture.replaceImage(indexed); // lets the plain pixels go
        indexed->page = page;
        indexed->tile_offset = tileOffset;
        if (MagickCore::AcquireImageColormap(indexed, 2) == MagickCore::MagickFalse ||
            MagickCore::SetImageExtent(indexed, columns, rows) == MagickCore::MagickFalse ||
            !Fill(*indexed, *bits))
            throw std::bad_alloc();
        // Magick reduces the colours again, to the same two; without dithering, which for
        // colours already in the map changes nothing, it goes a row rather than a pixel at a
        // time: seconds instead of many minutes on a cache kept on disk.
        indexed->dither = MagickCore::MagickFalse;
    }
    picture.type(Magick::BilevelType);
}

} // namespace imgbridge
