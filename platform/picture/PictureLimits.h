#pragma once

// The one pixel limit of the suite. Every decoder of a picture from outside (the JPEG class,
// the conversion library, Qt's readers in the tools) reads the size from the header first and
// refuses a larger picture before any pixel memory is taken. Free of Qt: the conversion
// library and the image library use it too.
namespace zz::picture {

// 64 Mi pixels (8192 x 8192): the largest camera pictures in ordinary use (60-61 Mpx, 9504 x
// 6336) pass with room to spare. At this size one picture already takes 256 MB as a 32-bit
// bitmap, and 512 MB in the 16-bit pixel cache of the conversion library's decoder.
inline constexpr long long kMaxPixels = 64LL * 1024 * 1024;
// Longer sides are taken for a damaged header (a 16384 x 4096 panorama still passes).
inline constexpr long long kMaxSide = 16384;
// The most bytes one pixel takes in a decoded picture (16-bit channels with alpha).
inline constexpr long long kMaxBytesPerPixel = 8;
// The largest picture file read: a 24-bit picture at the pixel limit stored uncompressed (192
// MiB as a BMP) fits; a camera's JPEG of that size takes a fraction of it.
inline constexpr long long kMaxFileBytes = 256LL * 1024 * 1024;

constexpr bool SizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

} // namespace zz::picture
