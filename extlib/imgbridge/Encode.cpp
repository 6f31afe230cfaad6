#include "extlib/imgbridge/Encode.h"

#include "extlib/imgbridge/PictureFormat.h"
#include "imgprc/BinFile.h"
#include "imgprc/BitMap.h"

#include <algorithm>
#include <fcntl.h>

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

bool WriteBitmap(Magick::Image& picture, const std::string& path) {
    imgprc::C24BitMap bitmap;
    const auto width = static_cast<int32_t>(picture.columns());
    const auto height = static_cast<int32_t>(picture.rows());
    if (!bitmap.Create(width, height))
        return false;
    for (int32_t y = 0; y < height; ++y)
        picture.write(0, y, picture.columns(), 1, "BGR", Magick::CharPixel, bitmap.PixelAddress(0, y));
    return bitmap.Save(path);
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

bool WriteBytes(const Magick::Blob& blob, const std::string& path) {
    imgprc::FileHandle file(open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    return file.IsOpen() && imgprc::WriteFully(file.fd(), blob.data(), blob.length());
}

} // namespace

bool CanWrite(imgprc::ImageFormat format) {
    return format != imgprc::FormatGif && !CoderName(format).empty();
}

bool WritePicture(Magick::Image picture, imgprc::ImageFormat format, int option, const std::string& path) {
    if (!CanWrite(format))
        return false;
    try {
        if (format == imgprc::FormatBmp)
            return WriteBitmap(picture, path);
        if (format == imgprc::FormatJpg)
            picture.quality(ClampQuality(option));
        if (format == imgprc::FormatTif)
            PrepareTiff(picture, option);
        Magick::Blob blob;
        picture.write(&blob, CoderName(format));
        return blob.length() > 0 && WriteBytes(blob, path);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace imgbridge
