#include "extlib/imgbridge/PngOutput.h"

#include "platform/fs/ReplaceFile.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <bitset>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <strings.h>
#include <vector>

namespace imgbridge {
namespace {

using MagickCore::Quantum; // QuantumRange names it unqualified

// What Magick's coder sets for its default quality of 75: deflate level 7 (the tens), adaptive
// filtering (the units, 5), zlib's filtered strategy and memory level 9, and IDAT chunks of
// 32 KiB. libpng then picks the same window for the same rows.
constexpr int kDeflateLevel = 7;
constexpr int kMemoryLevel = 9;
constexpr size_t kIdatBytes = 32768;

// The file is written in pieces of this size.
constexpr size_t kFlushBytes = 256 * 1024;

// Up to this many colours the coder writes a palette (or grey) instead of RGB.
constexpr size_t kPaletteColours = 256;

// Longer texts go into compressed text chunks.
constexpr size_t kLongestPlainText = 127;

// The coder leaves out these properties (case aside): its own, JPEG's and, as asked, the
// file's dates.
constexpr std::array kOmittedPrefixes{"png:", "jpeg:", "date:"};

// The JPEG reader's properties that the coder writes as text chunks.
bool IsKeptProperty(const char* name) {
    return std::strcmp(name, "comment") == 0 || std::strncmp(name, "exif:", 5) == 0;
}

bool IsOmittedProperty(const char* name) {
    for (const char* prefix : kOmittedPrefixes)
        if (strncasecmp(name, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

bool IsWhite(const MagickCore::PixelPacket& colour) {
    return colour.red == QuantumRange && colour.green == QuantumRange && colour.blue == QuantumRange &&
           colour.opacity == OpaqueOpacity;
}

// Magick holds these settings in single precision.
bool Near(double value, double expected) {
    return std::abs(value - expected) < 1e-6;
}

bool HasDefaultPrimaries(const MagickCore::ChromaticityInfo& primaries) {
    return Near(primaries.red_primary.x, 0.64) && Near(primaries.red_primary.y, 0.33) &&
           Near(primaries.green_primary.x, 0.3) && Near(primaries.green_primary.y, 0.6) &&
           Near(primaries.blue_primary.x, 0.15) && Near(primaries.blue_primary.y, 0.06) &&
           Near(primaries.white_point.x, 0.3127) && Near(primaries.white_point.y, 0.329);
}

bool HasNoPrimaries(const MagickCore::ChromaticityInfo& primaries) {
    return primaries.red_primary.x == 0 && primaries.red_primary.y == 0 && primaries.green_primary.x == 0 &&
           primaries.green_primary.y == 0 && primaries.blue_primary.x == 0 && primaries.blue_primary.y == 0 &&
           primaries.white_point.x == 0 && primaries.white_point.y == 0;
}

// The values Magick gives every picture that its file does not set otherwise: an RGB picture
// gets sRGB's primaries and perceptual intent, a grey one (a one-component JPEG) neither. The
// coder writes them as gAMA, cHRM (when there are primaries) and bKGD; other values change
// what it writes (sRGB, a palette index).
bool HasDefaultColourSettings(const MagickCore::Image& image) {
    const bool defaultsOfItsColourSpace =
        image.colorspace == MagickCore::GRAYColorspace
            ? HasNoPrimaries(image.chromaticity) && image.rendering_intent == MagickCore::UndefinedIntent
            : HasDefaultPrimaries(image.chromaticity) &&
                  image.rendering_intent == MagickCore::PerceptualIntent;
    return defaultsOfItsColourSpace && Near(image.gamma, 1.0 / 2.2) && IsWhite(image.background_color);
}

// The photos the suite meets most; other readers set more of what the coder writes (a PNG
// source's colour chunks, a TIFF's tags).
bool IsFromJpegOrBmp(const MagickCore::Image& image) {
    return std::strcmp(image.magick, "JPEG") == 0 ||
           std::strncmp(image.magick, "BMP", 3) == 0; // BMP2, BMP3 by header version
}

// A grey picture may be indexed (a BMP with a palette) or keep the greys it was decoded from
// beside plain pixels (a one-component JPEG).
bool IsPlainPicture(const MagickCore::Image& image) {
    const MagickCore::RectangleInfo& page = image.page;
    const bool rgb = image.colorspace == MagickCore::sRGBColorspace;
    const bool grey =
        image.colorspace == MagickCore::GRAYColorspace && image.storage_class == MagickCore::DirectClass;
    return IsFromJpegOrBmp(image) && (rgb || grey) && image.matte == MagickCore::MagickFalse &&
           image.depth == 8 && page.x == 0 && page.y == 0 &&
           (page.width == 0 || page.width == image.columns) &&
           (page.height == 0 || page.height == image.rows);
}

struct Resolution {
    png_uint_32 x = 0;
    png_uint_32 y = 0;
};

// The pHYs chunk's pixels per metre as the coder rounds them; nothing when the picture has no
// resolution, or one on a single axis without a unit (a JFIF header giving the aspect alone, an
// EXIF block giving one axis). False for the other forms.
bool ResolutionOf(const MagickCore::Image& image, std::optional<Resolution>& resolution) {
    const double x = image.x_resolution;
    const double y = image.y_resolution;
    if ((x == 0 && y == 0) ||
        (image.units == MagickCore::UndefinedResolution && (x == 0 || y == 0) && x >= 0 && y >= 0))
        return true;
    if (!(x > 0 && y > 0 && x < 1e7 && y < 1e7))
        return false;
    if (image.units == MagickCore::PixelsPerInchResolution)
        resolution = Resolution{png_uint_32((100.0 * x + 0.5) / 2.54), png_uint_32((100.0 * y + 0.5) / 2.54)};
    else if (image.units == MagickCore::PixelsPerCentimeterResolution)
        resolution = Resolution{png_uint_32(100.0 * x + 0.5), png_uint_32(100.0 * y + 0.5)};
    return resolution.has_value();
}

// The EXIF profile as the eXIf chunk holds it (without JPEG's "Exif" header); empty when the
// picture has none. False when it holds another profile or an EXIF profile in another form.
bool ExifOf(MagickCore::Image* listed, std::string& exif) {
    static constexpr char kHeader[] = "Exif\0\0";
    constexpr size_t kHeaderBytes = sizeof kHeader - 1;
    MagickCore::ResetImageProfileIterator(listed);
    for (const char* name = MagickCore::GetNextImageProfile(listed); name != nullptr;
         name = MagickCore::GetNextImageProfile(listed)) {
        if (std::strcmp(name, "exif") != 0)
            return false;
        const MagickCore::StringInfo* profile = MagickCore::GetImageProfile(listed, name);
        const auto* bytes = reinterpret_cast<const char*>(MagickCore::GetStringInfoDatum(profile));
        const size_t length = MagickCore::GetStringInfoLength(profile);
        if (length <= kHeaderBytes || std::memcmp(bytes, kHeader, kHeaderBytes) != 0)
            return false;
        exif.assign(bytes + kHeaderBytes, length - kHeaderBytes);
    }
    return true;
}

struct Text {
    std::string keyword;
    std::string value;
};

// The properties that the coder writes as text chunks, in its order; false when the picture has
// one this writer does not cover.
bool TextsOf(MagickCore::Image* listed, std::vector<Text>& texts) {
    MagickCore::ResetImagePropertyIterator(listed);
    for (const char* name = MagickCore::GetNextImageProperty(listed); name != nullptr;
         name = MagickCore::GetNextImageProperty(listed)) {
        if (IsOmittedProperty(name))
            continue;
        const char* value = MagickCore::GetImageProperty(listed, name);
        if (!IsKeptProperty(name) || value == nullptr)
            return false;
        texts.push_back({name, value});
    }
    return true;
}

// How the coder stores the samples: 8-bit RGB, or grey in the fewest bits that hold each level.
struct Layout {
    bool grey = false;
    int bitDepth = 8;
};

constexpr uint16_t kEightBitStep = 65535 / 255;

// The distinct colours of a picture, counted up to one more than a palette holds.
class ColourCount {
public:
    ColourCount() { seen_.fill(kEmpty); }
    // False once the picture has more colours than a palette holds.
    bool Add(uint32_t colour) {
        size_t slot = (colour * 2654435761u) & (kSlots - 1);
        while (seen_[slot] != kEmpty && seen_[slot] != colour)
            slot = (slot + 1) & (kSlots - 1);
        if (seen_[slot] != colour) {
            seen_[slot] = colour;
            ++colours_;
        }
        return colours_ <= kPaletteColours;
    }

private:
    static constexpr size_t kSlots = 1024;         // a power of two well above the colours counted
    static constexpr uint32_t kEmpty = UINT32_MAX; // no 24-bit colour
    std::array<uint32_t, kSlots> seen_;
    size_t colours_ = 0;
};

// The fewest bits (1, 2, 4 or 8) whose levels, spread evenly over 0-255, include every level.
int GreyDepth(const std::bitset<256>& levels) {
    for (int depth : {1, 2, 4}) {
        const int step = 255 / ((1 << depth) - 1);
        bool fits = true;
        for (int level = 0; level < 256 && fits; ++level)
            fits = !levels[size_t(level)] || level % step == 0;
        if (fits)
            return depth;
    }
    return 8;
}

// The layout of the picture, read a row at a time: grey when every pixel is, RGB when it has
// more colours than a palette holds (a photo shows that within its first rows, where the
// reading stops); nothing for a picture the coder writes as a palette, or whose samples lie
// between two 8-bit values (flattened or converted by Magick), whose rounding only the coder
// knows.
std::optional<Layout> LayoutOf(Magick::Image& picture) {
    const size_t width = picture.columns();
    std::vector<uint16_t> samples(width * 3);
    std::bitset<256> levels;
    std::optional<ColourCount> colours; // from the first pixel that is not grey
    for (size_t y = 0; y < picture.rows(); ++y) {
        picture.write(0, ssize_t(y), width, 1, "RGB", Magick::ShortPixel, samples.data());
        for (size_t x = 0; x < width; ++x) {
            const uint16_t* pixel = samples.data() + 3 * x;
            if (pixel[0] % kEightBitStep != 0 || pixel[1] % kEightBitStep != 0 ||
                pixel[2] % kEightBitStep != 0)
                return std::nullopt;
            const uint32_t red = pixel[0] / kEightBitStep;
            const uint32_t green = pixel[1] / kEightBitStep;
            const uint32_t blue = pixel[2] / kEightBitStep;
            if (!colours && red == green && green == blue) {
                levels.set(red);
                continue;
            }
            if (!colours) {
                colours.emplace();
                for (uint32_t level = 0; level < 256; ++level)
                    if (levels[level])
                        colours->Add(level << 16 | level << 8 | level);
            }
            if (!colours->Add(red << 16 | green << 8 | blue))
                return Layout{};
        }
    }
    if (colours)
        return std::nullopt;
    return Layout{true, GreyDepth(levels)};
}

// Everything the coder writes besides the rows.
struct Chunks {
    Layout layout;
    std::optional<Resolution> resolution;
    std::string exif;
    std::vector<Text> texts;
};

bool Covered(Magick::Image& picture, Chunks& chunks) {
    MagickCore::Image* image = picture.image();
    if (!(IsPlainPicture(*image) && HasDefaultColourSettings(*image) &&
          ResolutionOf(*image, chunks.resolution) && ExifOf(image, chunks.exif) &&
          TextsOf(image, chunks.texts)))
        return false;
    const std::optional<Layout> layout = LayoutOf(picture);
    if (layout)
        chunks.layout = *layout;
    return layout.has_value();
}

// libpng's state for one file, whose bytes go to a sink.
class PngFile {
public:
    explicit PngFile(const PngSink& sink)
        : sink_(sink), png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {
        if (info_)
            png_set_write_fn(png_, this, Append, nullptr);
    }
    ~PngFile() { png_destroy_write_struct(&png_, &info_); }
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    // libpng reports a failure by a long jump back into the function that called it; the
    // functions below call it from frames that hold nothing to destroy.
    bool Start(const MagickCore::Image& image, const Chunks& chunks) {
        if (!info_)
            return false;
        if (setjmp(png_jmpbuf(png_)))
            return false;
        const Layout& layout = chunks.layout;
        png_set_IHDR(png_, info_, png_uint_32(image.columns), png_uint_32(image.rows), layout.bitDepth,
                     layout.grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        const MagickCore::ChromaticityInfo& primaries = image.chromaticity;
        png_set_gAMA(png_, info_, image.gamma);
        if (primaries.white_point.x != 0)
            png_set_cHRM(png_, info_, primaries.white_point.x, primaries.white_point.y,
                         primaries.red_primary.x, primaries.red_primary.y, primaries.green_primary.x,
                         primaries.green_primary.y, primaries.blue_primary.x, primaries.blue_primary.y);
        png_color_16 white{};
        white.red = white.green = white.blue = 0xFF;
        white.gray = png_uint_16((1 << layout.bitDepth) - 1);
        png_set_bKGD(png_, info_, &white);
        const std::optional<Resolution>& resolution = chunks.resolution;
        if (resolution)
            png_set_pHYs(png_, info_, resolution->x, resolution->y, PNG_RESOLUTION_METER);
        png_set_compression_buffer_size(png_, kIdatBytes);
        png_set_compression_level(png_, kDeflateLevel);
        png_set_compression_mem_level(png_, kMemoryLevel);
        // For samples packed below a byte the coder turns filtering off, and deflate's strategy
        // for filtered rows with it.
        const bool packed = layout.bitDepth < 8;
        png_set_compression_strategy(png_, packed ? Z_DEFAULT_STRATEGY : Z_FILTERED);
        png_set_filter(png_, PNG_FILTER_TYPE_BASE, packed ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
        png_write_info(png_, info_);
        if (packed)
            png_set_packing(png_);
        return true;
    }

    bool Row(const uint8_t* pixels) {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_write_row(png_, pixels);
        return true;
    }

    // The EXIF chunk and then the texts follow the rows, as the coder puts them (libpng on its
    // own would put the texts first).
    bool Finish(const std::string& exif, const std::vector<png_text>& texts) {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        if (!exif.empty())
            png_write_chunk(png_, reinterpret_cast<png_const_bytep>("eXIf"),
                            reinterpret_cast<png_const_bytep>(exif.data()), exif.size());
        if (!texts.empty())
            png_set_text(png_, info_, texts.data(), int(texts.size()));
        png_write_end(png_, info_);
        return true;
    }

private:
    static void IgnoreWarning(png_structp, png_const_charp) {}

    // A sink's exception must not cross libpng's frames: it becomes libpng's error.
    static void Append(png_structp png, png_bytep data, size_t length) {
        auto* file = static_cast<PngFile*>(png_get_io_ptr(png));
        bool taken = false;
        try {
            taken = file->sink_(reinterpret_cast<const char*>(data), length);
        } catch (const std::exception&) {
        }
        if (!taken)
            png_error(png, "output failed");
    }

    const PngSink& sink_;
    png_structp png_;
    png_infop info_;
};

// libpng's view of texts, which must outlive it.
std::vector<png_text> TextChunks(std::vector<Text>& texts) {
    std::vector<png_text> chunks;
    for (Text& text : texts) {
        png_text chunk{};
        chunk.compression =
            text.value.size() > kLongestPlainText ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
        chunk.key = text.keyword.data();
        chunk.text = text.value.data();
        chunk.text_length = text.value.size();
        chunks.push_back(chunk);
    }
    return chunks;
}

// Row y of the picture in the layout's samples, one byte each; false when a sample lies between
// two 8-bit values (a picture that Magick flattened or converted, found after the rows that
// told its layout).
bool LaidOutRow(Magick::Image& picture, size_t y, const Layout& layout, std::vector<uint16_t>& samples,
                std::vector<uint8_t>& row) {
    picture.write(0, ssize_t(y), picture.columns(), 1, layout.grey ? "R" : "RGB", Magick::ShortPixel,
                  samples.data());
    const auto step = uint16_t(65535 / ((1 << layout.bitDepth) - 1));
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] % kEightBitStep != 0)
            return false;
        row[i] = uint8_t(samples[i] / step);
    }
    return true;
}

// Writes a covered picture; LeftToMagick when a row shows that it is not covered after all.
PngOutcome Encode(Magick::Image& picture, Chunks& chunks, const PngSink& sink) {
    const size_t samples = picture.columns() * (chunks.layout.grey ? 1 : 3);
    std::vector<uint8_t> row(samples);
    std::vector<uint16_t> wide(samples);
    PngFile file(sink);
    if (!file.Start(*picture.constImage(), chunks))
        return PngOutcome::Failed;
    for (size_t y = 0; y < picture.rows(); ++y) {
        if (!LaidOutRow(picture, y, chunks.layout, wide, row))
            return PngOutcome::LeftToMagick;
        if (!file.Row(row.data()))
            return PngOutcome::Failed;
    }
    return file.Finish(chunks.exif, TextChunks(chunks.texts)) ? PngOutcome::Written : PngOutcome::Failed;
}

} // namespace

PngOutcome EncodePng(Magick::Image& picture, const PngSink& sink) {
    try {
        Chunks chunks;
        if (!Covered(picture, chunks))
            return PngOutcome::LeftToMagick;
        return Encode(picture, chunks, sink);
    } catch (const std::exception&) {
        return PngOutcome::Failed;
    }
}

PngOutcome WritePng(Magick::Image& picture, const std::string& path) {
    try {
        Chunks chunks;
        if (!Covered(picture, chunks))
            return PngOutcome::LeftToMagick;
        PngOutcome outcome = PngOutcome::Failed;
        const bool written = zz::fs::ReplaceFile(path, [&](int fd) {
            // libpng hands over a chunk's header, data and check separately.
            std::string pending;
            pending.reserve(kFlushBytes);
            const auto flush = [&] {
                const bool done = zz::fs::WriteAll(fd, pending.data(), pending.size());
                pending.clear();
                return done;
            };
            outcome = Encode(picture, chunks, [&](const char* bytes, size_t length) {
                pending.append(bytes, length);
                return pending.size() < kFlushBytes || flush();
            });
            return outcome == PngOutcome::Written && flush();
        });
        return outcome == PngOutcome::LeftToMagick ? outcome
               : written                           ? PngOutcome::Written
                                                   : PngOutcome::Failed;
    } catch (const std::exception&) {
        return PngOutcome::Failed;
    }
}

} // namespace imgbridge
