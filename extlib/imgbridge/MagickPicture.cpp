#include "extlib/imgbridge/MagickPicture.h"

#include "extlib/imgbridge/Decode.h"

#include <mutex>

namespace imgbridge {
namespace {

// Magick is started once per process, with limits that keep a hostile header from taking the
// machine's memory; the system policy may lower them further, never raise them.
void StartMagick() {
    static std::once_flag started;
    std::call_once(started, [] {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::width(kMaxSide);
        Magick::ResourceLimits::height(kMaxSide);
        Magick::ResourceLimits::area(kMaxPixels);
        Magick::ResourceLimits::memory(512LL * 1024 * 1024);
        Magick::ResourceLimits::map(1024LL * 1024 * 1024);
        Magick::ResourceLimits::listLength(64);
    });
}

// A coder's warning that the data is damaged (a truncated file, for one) fails the decode;
// other warnings (an unknown TIFF tag) leave a whole picture.
bool ReadFirstFrame(Magick::Image& picture, const Magick::Blob& blob, const std::string& coder) {
    picture.quiet(false);
    picture.subImage(0);
    picture.subRange(1);
    picture.magick(coder);
    try {
        picture.read(blob);
    } catch (const Magick::WarningCorruptImage&) {
        return false;
    } catch (const Magick::Warning&) {
    }
    return picture.isValid() && picture.columns() > 0 && picture.rows() > 0 &&
           static_cast<long long>(picture.columns()) <= kMaxSide &&
           static_cast<long long>(picture.rows()) <= kMaxSide &&
           static_cast<long long>(picture.columns()) * static_cast<long long>(picture.rows()) <= kMaxPixels;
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

std::optional<Magick::Image> ReadWithMagick(std::string_view bytes, const std::string& coder) {
    StartMagick();
    try {
        Magick::Image picture;
        if (!ReadFirstFrame(picture, Magick::Blob(bytes.data(), bytes.size()), coder))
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
