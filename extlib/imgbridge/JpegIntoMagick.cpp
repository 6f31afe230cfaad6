#include "extlib/imgbridge/JpegIntoMagick.h"

#include "platform/jpeg/JpegCodec.h"

#include <memory>
#include <optional>

namespace imgbridge {
namespace {

using MagickCore::Quantum; // Magick's value macros name it unqualified
using zz::jpeg::ColourModel;

// The forms of an 8-bit JPEG picture, told by the header Magick pinged: grey (indexed by
// Magick's decoder) or RGB.
enum class Form { Grey, Rgb };

constexpr size_t kGreys = 256;

// An 8-bit sample in Magick's range, as its decoder widens it.
Quantum Widened(unsigned char sample) {
    return static_cast<Quantum>(sample * (QuantumRange / 255));
}

std::optional<Form> FormOf(const MagickCore::Image& image, const zz::jpeg::JpegHeader& header) {
    if (header.width != image.columns || header.height != image.rows)
        return std::nullopt;
    if (header.model == ColourModel::Grey && image.storage_class == MagickCore::PseudoClass &&
        image.colorspace == MagickCore::GRAYColorspace && image.colors == kGreys)
        return Form::Grey;
    if ((header.model == ColourModel::YCbCr || header.model == ColourModel::Rgb) &&
        image.storage_class == MagickCore::DirectClass && image.colorspace == MagickCore::sRGBColorspace)
        return Form::Rgb;
    return std::nullopt;
}

// Row y of the picture from three 8-bit channels a pixel (a grey file's three being equal), each
// pixel as Magick's decoder makes it: a grey sample the colour it indexes, a colour sample
// widened to 16 bits; every pixel opaque.
bool PutRow(MagickCore::Image& image, Form form, unsigned y, const unsigned char* rgb) {
    MagickCore::PixelPacket* pixels =
        MagickCore::QueueAuthenticPixels(&image, 0, ssize_t(y), image.columns, 1, &image.exception);
    if (pixels == nullptr)
        return false;
    if (form == Form::Grey) {
        for (size_t x = 0; x < image.columns; ++x)
            pixels[x] = image.colormap[rgb[3 * x]];
    } else {
        for (size_t x = 0; x < image.columns; ++x, rgb += 3) {
            pixels[x].red = Widened(rgb[0]);
            pixels[x].green = Widened(rgb[1]);
            pixels[x].blue = Widened(rgb[2]);
            pixels[x].opacity = OpaqueOpacity;
        }
    }
    return MagickCore::SyncAuthenticPixels(&image, &image.exception) != MagickCore::MagickFalse;
}

struct DestroyImage {
    void operator()(MagickCore::Image* image) const { MagickCore::DestroyImage(image); }
};

} // namespace

bool FillFromJpeg(Magick::Image& picture, std::string_view bytes) {
    zz::jpeg::JpegReader reader(bytes);
    if (!reader.ReadHeader())
        return false;
    const std::optional<Form> form = FormOf(*picture.constImage(), reader.Header());
    if (!form)
        return false;
    // A copy of the pinged picture at its full size gets a cache of its own, of plain pixels,
    // opened once; the copy is no longer a ping, whose cache holds no pixels.
    MagickCore::Image* pinged = picture.image();
    std::unique_ptr<MagickCore::ExceptionInfo, decltype(&MagickCore::DestroyExceptionInfo)> exception(
        MagickCore::AcquireExceptionInfo(), &MagickCore::DestroyExceptionInfo);
    const MagickCore::MagickBooleanType wasPing = pinged->ping;
    const MagickCore::ClassType wasClass = pinged->storage_class;
    pinged->ping = MagickCore::MagickFalse;
    pinged->storage_class = MagickCore::DirectClass;
    std::unique_ptr<MagickCore::Image, DestroyImage> filled(MagickCore::CloneImage(
        pinged, pinged->columns, pinged->rows, MagickCore::MagickTrue, exception.get()));
    pinged->ping = wasPing;
    pinged->storage_class = wasClass;
    if (!filled || !reader.ReadRows(zz::jpeg::ChannelOrder::Rgb, [&](unsigned y, const unsigned char* row) {
            return PutRow(*filled, *form, y, row);
        }))
        return false;
    // As after Magick's read: the pixels are the file's, not changes to write back.
    filled->taint = MagickCore::MagickFalse;
    picture.replaceImage(filled.release());
    return true;
}

} // namespace imgbridge
