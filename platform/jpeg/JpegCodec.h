#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// JPEG files through libjpeg's version 6 interface, free of Qt: the JPEG class and the picture
// conversion library both decode and encode with it. Pixels are rows of three 8-bit channels a
// pixel, kept by the caller in its own layout (top row first, or bottom row first as in a BMP
// file). libjpeg's errors, and its warnings too (a truncated file, corrupt data), fail the call
// with libjpeg's message: a picture that decodes only in part is not passed on. Nothing ends the
// process.
namespace zz::jpeg {

enum class ChannelOrder { Rgb, Bgr };

// How a file stores its colours.
enum class ColourModel { Grey, YCbCr, Rgb, Cmyk, Ycck, Other };

// Horizontal and vertical sampling factors of the first three components.
struct Factors {
    int h = 1;
    int v = 1;
    friend bool operator==(const Factors&, const Factors&) = default;
};
using Sampling = std::array<Factors, 3>;
inline constexpr Sampling kSampling420{{{2, 2}, {1, 1}, {1, 1}}};
inline constexpr Sampling kSampling444{{{1, 1}, {1, 1}, {1, 1}}};

// JFIF pixel density: unit 0 gives the aspect ratio only, 1 dots per inch, 2 per centimetre.
struct Density {
    int unit = 0;
    int x = 1;
    int y = 1;
};

// An application marker (APP1 to APP15: Exif, ICC profile, XMP, IPTC...) or a comment: its code
// (0xE1 to 0xEF, or 0xFE) and the bytes after its length.
struct Marker {
    int code = 0;
    std::string data;
};

// What a file says of its picture beyond the pixels.
struct JpegHeader {
    unsigned width = 0;
    unsigned height = 0;
    ColourModel model = ColourModel::Other;
    int components = 0;
    Sampling sampling{};
    std::optional<Density> density; // when the file has a JFIF header
    std::vector<Marker> markers;    // APP1 to APP13, APP15 and comments in file order, when asked
};

// Takes decoded row y (3 x width bytes, valid during the call), the rows coming top row first;
// false stops decoding, which then fails.
using RowSink = std::function<bool(unsigned y, const unsigned char* row)>;

struct RowTarget;

// Decodes one JPEG file held in memory.
class JpegReader {
public:
    // bytes must stay unchanged while the reader lives.
    explicit JpegReader(std::string_view bytes);
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // Reads the headers up to the first scan; false when the bytes hold none. keepMarkers also
    // keeps the application markers and comments (APP0's JFIF and APP14's Adobe header describe
    // the coding, which a new file writes anew, and are not kept).
    bool ReadHeader(bool keepMarkers = false);
    const JpegHeader& Header() const { return header_; }
    // Moves the header out, its markers included; Header() is empty afterwards.
    JpegHeader TakeHeader() { return std::exchange(header_, {}); }

    // Decodes the picture into Header().height rows of 3 x Header().width bytes from top, each
    // the next stride bytes on (negative for rows stored bottom row first). Grey pictures give
    // three equal channels; CMYK and YCCK ones (stored inverted, as Adobe's tools and Magick
    // write them) their colours as viewers show them. Once, after ReadHeader.
    bool ReadPixels(unsigned char* top, std::ptrdiff_t stride, ChannelOrder order);
    // The same pixels handed to sink row by row, for a caller that keeps them in a layout of
    // its own. Once, after ReadHeader, instead of ReadPixels.
    bool ReadRows(ChannelOrder order, const RowSink& sink);

    // libjpeg's message for the last failure.
    const std::string& Error() const;

private:
    bool Decode(const RowTarget& target, ChannelOrder order);

    struct State;
    std::unique_ptr<State> state_;
    JpegHeader header_;
};

// The picture to encode: rows laid out as JpegReader::ReadPixels writes them.
struct Pixels {
    const unsigned char* top = nullptr;
    std::ptrdiff_t stride = 0;
    unsigned width = 0;
    unsigned height = 0;
    ChannelOrder order = ChannelOrder::Rgb;
};

// How a picture is encoded: always a baseline file with libjpeg's standard tables scaled to the
// quality, as every reader expects.
struct JpegSettings {
    int quality = 90; // brought into 1..100
    Sampling sampling = kSampling420;
    bool grey = false; // one grey component, from the pixels' luminance
    // Huffman tables made for the picture: smaller files, for a second pass over the picture.
    bool optimiseCoding = false;
    std::optional<Density> density;               // libjpeg's default (aspect 1:1) when none
    const std::vector<Marker>* markers = nullptr; // written after the JFIF header
};

// The JPEG file of pixels into file (whose memory is used again); false, with libjpeg's message
// in error and file empty, when encoding fails.
bool EncodeJpeg(const Pixels& pixels, const JpegSettings& settings, std::string& file, std::string& error);

} // namespace zz::jpeg
