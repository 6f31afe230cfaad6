#include "extlib/imgbridge/Decode.h"

#include "extlib/imgbridge/MagickPicture.h"
#include "extlib/imgbridge/PictureFormat.h"
#include "platform/picture/PngChunks.h"

#include <cstring>

namespace imgbridge {
namespace {

using zz::jpeg::ColourModel;

// What a direct reader made of the bytes: a picture, a failure that is final, or a form it
// leaves to Magick.
enum class Outcome { Decoded, Failed, LeftToMagick };

// Grey, YCbCr and RGB files, baseline or progressive, go straight into the rows; CMYK and YCCK
// ones need Magick's colour conversion.
Outcome DecodeJpeg(std::string_view bytes, Picture& picture) {
    zz::jpeg::JpegReader reader(bytes);
    if (!reader.ReadHeader(true))
        return Outcome::Failed;
    const zz::jpeg::JpegHeader& header = reader.Header();
    if (header.model != ColourModel::Grey && header.model != ColourModel::YCbCr &&
        header.model != ColourModel::Rgb)
        return Outcome::LeftToMagick;
    if (!zz::picture::SizeAllowed(header.width, header.height) ||
        !picture.OwnRows(int32_t(header.width), int32_t(header.height)) ||
        !reader.ReadPixels(picture.OwnRow(0), -std::ptrdiff_t{picture.pixels.lineBytes},
                           zz::jpeg::ChannelOrder::Bgr))
        return Outcome::Failed;
    picture.density = header.density;
    picture.jpeg = reader.TakeHeader();
    return Outcome::Decoded;
}

// A BMP file's pixels per metre in JFIF's dots per centimetre, rounded as Magick rounded them.
std::optional<zz::jpeg::Density> DensityOfBmp(const imgprc::BITMAPINFOHEADER& info) {
    const auto perCentimetre = [](int32_t perMetre) { return (int64_t{perMetre} + 50) / 100; };
    const int64_t x = perCentimetre(info.biXPelsPerMeter);
    const int64_t y = perCentimetre(info.biYPelsPerMeter);
    if (x < 1 || y < 1 || x > 65535 || y > 65535)
        return std::nullopt;
    return zz::jpeg::Density{2, int(x), int(y)};
}

// The 24-bit uncompressed form, by the image library's rules, is read where it lies (rows
// stored top row first are turned); Magick takes or refuses every other form (a palette, 32
// bits, run-length coding, a damaged header) as before.
Outcome DecodeBmp(std::string_view bytes, Picture& picture) {
    imgprc::BITMAPFILEHEADER fileHead{};
    imgprc::BITMAPINFOHEADER infoHead{};
    if (bytes.size() < sizeof fileHead + sizeof infoHead)
        return Outcome::LeftToMagick;
    std::memcpy(&fileHead, bytes.data(), sizeof fileHead);
    std::memcpy(&infoHead, bytes.data() + sizeof fileHead, sizeof infoHead);
    const auto layout = imgprc::Bmp24LayoutOf(fileHead, infoHead, static_cast<int64_t>(bytes.size()));
    if (!layout)
        return Outcome::LeftToMagick;
    if (!zz::picture::SizeAllowed(layout->width, layout->height))
        return Outcome::Failed;
    const auto* stored = reinterpret_cast<const uint8_t*>(bytes.data()) + layout->pixelsStart;
    if (!layout->topDown) {
        picture.pixels = {stored, layout->width, layout->height, layout->lineBytes};
    } else {
        if (!picture.OwnRows(layout->width, layout->height))
            return Outcome::Failed;
        for (int32_t row = 0; row < layout->height; ++row)
            std::memcpy(picture.OwnRow(row), stored + size_t(layout->lineBytes) * size_t(row),
                        size_t(layout->lineBytes));
    }
    picture.bmpHeader = infoHead;
    picture.density = DensityOfBmp(infoHead);
    return Outcome::Decoded;
}

Outcome DecodeDirectly(std::string_view bytes, imgprc::ImageFormat format, Picture& picture) {
    if (format == imgprc::FormatJpg)
        return DecodeJpeg(bytes, picture);
    if (format == imgprc::FormatBmp)
        return DecodeBmp(bytes, picture);
    return Outcome::LeftToMagick;
}

} // namespace

bool WrittenFromRows(imgprc::ImageFormat output) {
    return output == imgprc::FormatBmp || output == imgprc::FormatJpg;
}

std::optional<Picture> DecodePicture(std::string_view bytes, imgprc::ImageFormat format,
                                     imgprc::ImageFormat output) {
    const std::string coder = CoderName(format);
    if (coder.empty() || bytes.empty() || static_cast<long long>(bytes.size()) > zz::picture::kMaxFileBytes ||
        !zz::picture::PngChunksFit(bytes))
        return std::nullopt;
    Picture picture;
    const bool toRows = WrittenFromRows(output);
    if (toRows) {
        const Outcome outcome = DecodeDirectly(bytes, format, picture);
        if (outcome != Outcome::LeftToMagick)
            return outcome == Outcome::Decoded ? std::optional<Picture>(std::move(picture)) : std::nullopt;
    }
    std::optional<Magick::Image> image = ReadWithMagick(bytes, coder, picture.share);
    if (!image)
        return std::nullopt;
    // The share stays with the rows until the picture is written: they and the source's bytes
    // are what a large picture still holds then.
    if (toRows)
        return TakePixels(std::move(*image), picture) ? std::optional<Picture>(std::move(picture))
                                                      : std::nullopt;
    picture.image = std::move(image);
    return picture;
}

} // namespace imgbridge
