#include "extlib/imgbridge/Encode.h"

#include "extlib/imgbridge/PictureFormat.h"
#include "platform/fs/ReplaceFile.h"

#include <algorithm>

namespace imgbridge {
namespace {

// TIFF compression codes as the options dialog gives them (values of the TIFF Compression tag;
// JPEG carries its quality in the upper 16 bits).
constexpr int kTiffGroup4 = 4;
constexpr int kTiffJpeg = 7;
constexpr int kTiffPackBits = 32773;

int ClampQuality(int quality) {
    return std::clamp(quality, 1, 100);
}

// The plain form: Windows 3 headers (54 bytes) and 24 bits a pixel whatever the colours, so a
// grey or few-coloured picture does not come out with a palette.
void PrepareBitmap(Magick::Image& picture) {
    picture.type(Magick::TrueColorType);
    picture.classType(Magick::DirectClass);
}

// Fax compression takes black and white only: threshold at mid-grey rather than dither, so
// text and lines stay crisp.
void PrepareTiff(Magick::Image& picture, int option) {
    if (option == kTiffGroup4) {
        using MagickCore::Quantum; // QuantumRange names it unqualified
        picture.colorSpace(Magick::GRAYColorspace);
        picture.threshold(QuantumRange / 2.0);
        picture.type(Magick::BilevelType);
        picture.compressType(Magick::Group4Compression);
    } else if ((option & 0xFFFF) == kTiffJpeg) {
        picture.compressType(Magick::JPEGCompression);
        picture.quality(ClampQuality(option >> 16));
    } else if (option == kTiffPackBits) {
        picture.compressType(Magick::RLECompression); // Magick's TIFF coder writes RLE as PackBits
    } else {
        picture.compressType(Magick::NoCompression);
    }
}

} // namespace

bool CanWrite(imgprc::ImageFormat format) {
    return format != imgprc::FormatGif && !CoderName(format).empty();
}

std::string EncodePicture(Magick::Image picture, imgprc::ImageFormat format, int option) {
    if (!CanWrite(format))
        return {};
    try {
        std::string coder = CoderName(format);
        if (format == imgprc::FormatBmp) {
            PrepareBitmap(picture);
            coder = "BMP3";
        }
        if (format == imgprc::FormatJpg)
            picture.quality(ClampQuality(option));
        if (format == imgprc::FormatTif)
            PrepareTiff(picture, option);
        Magick::Blob blob;
        picture.write(&blob, coder);
        return std::string(static_cast<const char*>(blob.data()), blob.length());
    } catch (const std::exception&) {
        return {};
    }
}

bool WritePicture(const Magick::Image& picture, imgprc::ImageFormat format, int option,
                  const std::string& path) {
    const std::string bytes = EncodePicture(picture, format, option);
    return !bytes.empty() && zz::fs::ReplaceFileWith(path, bytes.data(), bytes.size());
}

} // namespace imgbridge
