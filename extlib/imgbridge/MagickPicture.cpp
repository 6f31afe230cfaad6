#include "extlib/imgbridge/MagickPicture.h"

#include "extlib/imgbridge/Decode.h"
#include "extlib/imgbridge/JpegIntoMagick.h"
#include "extlib/imgbridge/PictureFormat.h"

#include <mutex>

namespace imgbridge {
namespace {

// Magick is started once per process, with limits that keep a hostile file from taking the
// machine's memory or disk; the system policy may lower them further, never raise them. A
// picture at the suite's pixel limit takes 512 MB in Magick's 16-bit pixel cache: that much
// stays in memory, twice as much more may be mapped or go to a cache file while a picture is
// normalised, and nothing beyond.
void StartMagick() {
    static std::once_flag started;
    std::call_once(started, [] {
        using zz::picture::kMaxBytesPerPixel;
        using zz::picture::kMaxPixels;
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::width(zz::picture::kMaxSide);
        Magick::ResourceLimits::height(zz::picture::kMaxSide);
        Magick::ResourceLimits::area(kMaxPixels);
        Magick::ResourceLimits::memory(kMaxPixels * kMaxBytesPerPixel);
        Magick::ResourceLimits::map(2 * kMaxPixels * kMaxBytesPerPixel);
        Magick::ResourceLimits::disk(2 * kMaxPixels * kMaxBytesPerPixel);
        Magick::ResourceLimits::listLength(64);
    });
}

// The first frame of blob read with coder by read (Magick's ping, for the header alone, or a
// whole read) into picture. A coder's warning that the data is damaged (a truncated file, for
// one) fails it; other warnings (an unknown TIFF tag) leave a whole picture. The size must be
// within the suite's pixel limit.
bool FirstFrame(Magick::Image& picture, const Magick::Blob& blob, const std::string& coder,
                void (Magick::Image::*read)(const Magick::Blob&)) {
    picture.quiet(false);
    picture.subImage(0);
    picture.subRange(1);
    picture.magick(coder);
    try {
        (picture.*read)(blob);
    } catch (const Magick::WarningCorruptImage&) {
        return false;
    } catch (const Magick::Warning&) {
    }
    return zz::picture::SizeAllowed(static_cast<long long>(picture.columns()),
                                    static_cast<long long>(picture.rows()));
}

// The header is read first: a small file declaring a huge picture is refused before a single
// pixel is decoded or a cache file is made for it, and the picture waits for its share of the
// limits before it takes any. A JPEG file's pixels then go into the pinged picture where our
// reader can put them; Magick reads the rest.
bool ReadFirstFrame(Magick::Image& picture, std::string_view bytes, const std::string& coder,
                    MagickShare& share) {
    const Magick::Blob blob(bytes.data(), bytes.size());
    Magick::Image header;
    if (!FirstFrame(header, blob, coder, &Magick::Image::ping))
        return false;
    share = MagickShare(header.columns(), header.rows());
    if (coder == CoderName(imgprc::FormatJpg) && FillFromJpeg(header, bytes)) {
        picture = std::move(header);
        return true;
    }
    return FirstFrame(picture, blob, coder, &Magick::Image::read) && picture.isValid();
}

void Normalise(Magick::Image& picture) {
    if (picture.colorSpace() != Magick::sRGBColorspace && picture.colorSpace() != Magick::GRAYColorspace)
        picture.colorSpace(Magick::sRGBColorspace);
    if (picture.matte()) {
        picture.backgroundColor(Magick::Color("white"));
        picture.alphaChannel(Magick::RemoveAlphaChannel);
        picture.matte(false);
    }
    picture.depth(8);
}

// The resolution that the file gave, rounded to whole dots with its unit kept, as Magick's own
// JPEG writer did; nothing when it gave none.
std::optional<zz::jpeg::Density> DensityOf(const Magick::Image& image) {
    const double x = image.xResolution();
    const double y = image.yResolution();
    if (!(x >= 1 && y >= 1 && x < 65535.5 && y < 65535.5))
        return std::nullopt;
    const Magick::ResolutionType units = image.resolutionUnits();
    const int unit = units == Magick::PixelsPerInchResolution         ? 1
                     : units == Magick::PixelsPerCentimeterResolution ? 2
                                                                      : 0;
    return zz::jpeg::Density{unit, int(x + 0.5), int(y + 0.5)};
}

} // namespace

std::optional<Magick::Image> ReadWithMagick(std::string_view bytes, const std::string& coder,
                                            MagickShare& share) {
    StartMagick();
    try {
        Magick::Image picture;
        if (!ReadFirstFrame(picture, bytes, coder, share))
            return std::nullopt;
        Normalise(picture);
        return picture;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool TakePixels(Magick::Image image, Picture& target) {
    const auto width = static_cast<int32_t>(image.columns());
    const auto height = static_cast<int32_t>(image.rows());
    if (!target.OwnRows(width, height))
        return false;
    try {
        for (int32_t y = 0; y < height; ++y)
            image.write(0, y, size_t(width), 1, "BGR", Magick::CharPixel, target.OwnRow(y));
    } catch (const std::exception&) {
        return false;
    }
    target.density = DensityOf(image);
    return true;
}

} // namespace imgbridge
