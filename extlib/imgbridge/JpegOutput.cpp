#include "extlib/imgbridge/JpegOutput.h"

#include "platform/fs/ReplaceFile.h"

#include <algorithm>

namespace imgbridge {
namespace {

using zz::jpeg::JpegSettings;

// Encoded files larger than this are not kept for the next picture.
constexpr size_t kKeptFileBytes = 8u * 1024 * 1024;

// From this quality up, other sources keep their colour at full resolution.
constexpr int kFullChromaQuality = 90;

bool IsGrey(const BgrRows& rows) {
    for (int32_t row = 0; row < rows.height; ++row) {
        const uint8_t* pixel = rows.Row(row);
        for (int32_t x = 0; x < rows.width; ++x, pixel += 3)
            if (pixel[0] != pixel[1] || pixel[1] != pixel[2])
                return false;
    }
    return true;
}

JpegSettings SettingsFor(const Picture& picture, int quality) {
    JpegSettings settings;
    settings.quality = std::clamp(quality, 1, 100);
    settings.grey = IsGrey(picture.pixels);
    // Magick made Huffman tables for each picture: files 5% smaller for a detailed photo and up
    // to 30% for a smooth one, for a second pass over all of the picture's coefficients, which
    // made the rotation worker 15% slower. The standard tables give the same pixels.
    settings.optimiseCoding = false;
    settings.density = picture.density;
    if (picture.jpeg && picture.jpeg->components == 3)
        settings.sampling = picture.jpeg->sampling;
    else
        settings.sampling =
            settings.quality >= kFullChromaQuality ? zz::jpeg::kSampling444 : zz::jpeg::kSampling420;
    if (picture.jpeg)
        settings.markers = &picture.jpeg->markers;
    return settings;
}

} // namespace

bool WriteJpegPicture(const Picture& picture, int quality, const std::string& path) {
    const BgrRows& rows = picture.pixels;
    if (rows.bottom == nullptr)
        return false;
    const zz::jpeg::Pixels pixels{rows.Row(0), -std::ptrdiff_t{rows.lineBytes}, unsigned(rows.width),
                                  unsigned(rows.height), zz::jpeg::ChannelOrder::Bgr};
    // The encoded file's memory is kept for the thread's next picture, as Scratch keeps pixels.
    thread_local std::string file;
    std::string error;
    const bool written = zz::jpeg::EncodeJpeg(pixels, SettingsFor(picture, quality), file, error) &&
                         zz::fs::ReplaceFileWith(path, file.data(), file.size());
    if (file.capacity() > kKeptFileBytes)
        std::string().swap(file);
    return written;
}

} // namespace imgbridge
