#include "extlib/imgbridge/Decode.h"

#include "extlib/imgbridge/PictureFormat.h"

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

// A coder's warning that the data is damaged (a truncated JPEG, for one) fails the decode;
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

} // namespace

std::optional<Magick::Image> DecodePicture(std::string_view bytes, imgprc::ImageFormat format) {
    const std::string coder = CoderName(format);
    if (coder.empty() || bytes.empty() || static_cast<long long>(bytes.size()) > kMaxInputBytes)
        return std::nullopt;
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

} // namespace imgbridge
