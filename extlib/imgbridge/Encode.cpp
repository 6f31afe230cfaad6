#include "extlib/imgbridge/Encode.h"

#include "extlib/imgbridge/Bilevel.h"
#include "extlib/imgbridge/Decode.h"
#include "extlib/imgbridge/JpegOutput.h"
#include "extlib/imgbridge/PictureFormat.h"
#include "extlib/imgbridge/PngOutput.h"
#include "extlib/imgbridge/TiffPads.h"
#include "platform/fs/ReplaceFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace imgbridge {
namespace {

// TIFF compression codes as the options dialog gives them (values of the TIFF Compression tag;
// JPEG carries its quality in the upper 16 bits).
constexpr int kTiffGroup4 = 4;
constexpr int kTiffJpeg = 7;
constexpr int kTiffPackBits = 32773;

// Fax compression takes black and white only: threshold at mid-grey rather than dither, so
// text and lines stay crisp.
void PrepareTiff(Magick::Image& picture, int option) {
    if (option == kTiffGroup4) {
        using MagickCore::Quantum; // QuantumRange names it unqualified
        picture.colorSpace(Magick::GRAYColorspace);
        picture.threshold(QuantumRange / 2.0);
        MakeBilevel(picture);
        picture.compressType(Magick::Group4Compression);
    } else if ((option & 0xFFFF) == kTiffJpeg) {
        picture.compressType(Magick::JPEGCompression);
        picture.quality(std::clamp(option >> 16, 1, 100));
    } else if (option == kTiffPackBits) {
        picture.compressType(Magick::RLECompression); // Magick's TIFF coder writes RLE as PackBits
    } else {
        picture.compressType(Magick::NoCompression);
    }
}

// The formats Magick writes: PNG (the pictures that the library's own writer leaves to it),
// TIFF, TGA, PCX and Sun raster. The picture is changed: a copy would share its pixels until the
// first change and then make Magick copy them all, which for a large picture its limits do not
// allow.
std::string EncodeWithMagick(Magick::Image& picture, imgprc::ImageFormat format, int option) {
    try {
        if (format == imgprc::FormatTif)
            PrepareTiff(picture, option);
        // Without the time of writing (tIME, taken by Magick through a call that is not safe
        // on several threads) or the source's file times: a picture gives the same file on
        // every run and lane.
        if (format == imgprc::FormatPng)
            picture.defineValue("png", "exclude-chunk", "date,time");
        Magick::Blob blob;
        picture.write(&blob, CoderName(format));
        std::string bytes(static_cast<const char*>(blob.data()), blob.length());
        if (format == imgprc::FormatTif)
            ClearTiffPads(bytes);
        return bytes;
    } catch (const std::exception&) {
        return {};
    }
}

bool WriteBytes(const std::string& bytes, const std::string& path) {
    return !bytes.empty() && zz::fs::ReplaceFileWith(path, bytes.data(), bytes.size());
}

// The headers that the image library's Save writes, then the rows as they are.
bool WriteBmp(const Picture& picture, const std::string& path) {
    const BgrRows& rows = picture.pixels;
    const auto headers =
        imgprc::Bmp24FileHeaders(rows.width, rows.height, picture.bmpHeader ? &*picture.bmpHeader : nullptr);
    std::array<char, sizeof headers.first + sizeof headers.second> head;
    std::memcpy(head.data(), &headers.first, sizeof headers.first);
    std::memcpy(head.data() + sizeof headers.first, &headers.second, sizeof headers.second);
    return zz::fs::ReplaceFile(path, [&](int fd) {
        return zz::fs::WriteAll(fd, head.data(), head.size()) &&
               zz::fs::WriteAll(fd, rows.bottom, size_t(rows.lineBytes) * size_t(rows.height));
    });
}

} // namespace

bool CanWrite(imgprc::ImageFormat format) {
    return format != imgprc::FormatGif && !CoderName(format).empty();
}

bool WritePicture(Picture& picture, imgprc::ImageFormat format, int option, const std::string& path) {
    if (!CanWrite(format))
        return false;
    if (!WrittenFromRows(format)) {
        if (!picture.image)
            return false;
        if (format == imgprc::FormatPng) {
            const PngOutcome outcome = WritePng(*picture.image, path);
            if (outcome != PngOutcome::LeftToMagick)
                return outcome == PngOutcome::Written;
        }
        return WriteBytes(EncodeWithMagick(*picture.image, format, option), path);
    }
    if (picture.pixels.bottom == nullptr)
        return false;
    if (format == imgprc::FormatJpg)
        return WriteJpegPicture(picture, option, path);
    return WriteBmp(picture, path);
}

} // namespace imgbridge
