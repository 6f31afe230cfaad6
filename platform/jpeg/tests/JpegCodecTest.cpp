/*
 * Tests the codec end to end: ramps encoded with chosen settings are decoded into top-down RGB
 * rows and bottom-up padded BGR rows, the header reads back what the settings wrote, and empty,
 * foreign or truncated bytes, calls out of order and impossible settings all fail with a message.
 */
#include "platform/jpeg/JpegCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zz::jpeg {
namespace {

constexpr unsigned kWidth = 37; // odd, so rows of three-byte pixels need padding to whole words
constexpr unsigned kHeight = 21;

// Smooth ramps, top row first, red-green-blue, rows of exactly three bytes a pixel.
std::vector<uint8_t> Ramps() {
    std::vector<uint8_t> pixels;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
            pixels.insert(pixels.end(), {uint8_t(x * 255 / kWidth), uint8_t(y * 255 / kHeight), 128});
    return pixels;
}

std::string Encode(const JpegSettings& settings) {
    const std::vector<uint8_t> ramps = Ramps();
    std::string file, error;
    EXPECT_TRUE(
        EncodeJpeg({ramps.data(), kWidth * 3, kWidth, kHeight, ChannelOrder::Rgb}, settings, file, error))
        << error;
    return file;
}

TEST(JpegCodec, RowsGoWhereAndHowTheCallerKeepsThem) {
    JpegSettings settings;
    settings.quality = 95;
    const std::string file = Encode(settings);
    const std::vector<uint8_t> ramps = Ramps();

    std::vector<uint8_t> topDown(kWidth * 3 * kHeight);
    JpegReader rgb(file);
    ASSERT_TRUE(rgb.ReadHeader());
    ASSERT_TRUE(rgb.ReadPixels(topDown.data(), kWidth * 3, ChannelOrder::Rgb)) << rgb.Error();

    // Blue-green-red, bottom row first, rows padded as in a BMP file.
    const unsigned line = (kWidth * 3 + 3) / 4 * 4;
    // Each row is 112 bytes: 111 of pixels and one padding byte preset to 0xEE. Passing the last
    // row's start with stride -112 puts decoded row 0 at the bottom.
    std::vector<uint8_t> bottomUp(line * kHeight, 0xEE);
    JpegReader bgr(file);
    ASSERT_TRUE(bgr.ReadHeader());
    ASSERT_TRUE(
        bgr.ReadPixels(bottomUp.data() + line * (kHeight - 1), -std::ptrdiff_t{line}, ChannelOrder::Bgr));

    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
            for (unsigned c = 0; c < 3; ++c) {
                const uint8_t decoded = topDown[(y * kWidth + x) * 3 + c];
                // A tolerance of 6 at quality 95 allows for the lossy transform and the halved
                // chroma.
                ASSERT_NEAR(decoded, ramps[(y * kWidth + x) * 3 + c], 6) << x << "," << y;
                // Both decodes come from the same file, so they must match exactly once the rows
                // are mirrored and the channel index reversed (2 - c).
                ASSERT_EQ(bottomUp[(kHeight - 1 - y) * line + x * 3 + (2 - c)], decoded) << x << "," << y;
            }
    // Byte 111 of each row is padding and must still hold 0xEE.
    for (unsigned y = 0; y < kHeight; ++y)
        EXPECT_EQ(bottomUp[y * line + line - 1], 0xEE) << "padding is the caller's";
}

TEST(JpegCodec, WhatTheSettingsWriteTheHeaderReadsBack) {
    // The Exif data holds zero bytes, hence the length given; APP1, the comment and APP15 are all
    // among the codes the reader keeps.
    const std::vector<Marker> markers = {{0xE1, std::string("Exif\0\0MM", 8)}, {0xFE, "证件照"}, {0xEF, "x"}};
    JpegSettings settings;
    settings.quality = 80;
    // Luma is halved only horizontally, which the header must report as written.
    settings.sampling = {{{2, 1}, {1, 1}, {1, 1}}};
    settings.density = Density{1, 300, 300};
    settings.markers = &markers;
    const std::string file = Encode(settings);
    JpegReader reader(file);
    ASSERT_TRUE(reader.ReadHeader(true));
    const JpegHeader& header = reader.Header();
    EXPECT_EQ(header.width, kWidth);
    EXPECT_EQ(header.height, kHeight);
    EXPECT_EQ(header.model, ColourModel::YCbCr);
    EXPECT_EQ(header.components, 3);
    EXPECT_EQ(header.sampling, (Sampling{{{2, 1}, {1, 1}, {1, 1}}}));
    // Present because the encoder writes a JFIF header.
    ASSERT_TRUE(header.density);
    EXPECT_EQ(header.density->unit, 1);
    EXPECT_EQ(header.density->x, 300);
    // Markers come back in the order they were written.
    ASSERT_EQ(header.markers.size(), markers.size());
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(header.markers[i].code, markers[i].code);
        EXPECT_EQ(header.markers[i].data, markers[i].data);
    }
    const JpegHeader taken = reader.TakeHeader();
    EXPECT_EQ(taken.markers.size(), markers.size());
    // TakeHeader leaves the reader holding a default header.
    EXPECT_TRUE(reader.Header().markers.empty());

    JpegReader withoutMarkers(file);
    ASSERT_TRUE(withoutMarkers.ReadHeader());
    // Without keepMarkers no marker is saved.
    EXPECT_TRUE(withoutMarkers.Header().markers.empty());

    // Reset so that only grey differs from the defaults.
    settings = JpegSettings();
    settings.grey = true;
    const std::string greyFile = Encode(settings);
    JpegReader grey(greyFile);
    ASSERT_TRUE(grey.ReadHeader());
    EXPECT_EQ(grey.Header().model, ColourModel::Grey);
    EXPECT_EQ(grey.Header().components, 1);
}

TEST(JpegCodec, FailuresCarryLibjpegsMessage) {
    const std::string good = Encode(JpegSettings{});
    // Empty bytes, text that is no JPEG, and the first half of a good file.
    for (const std::string& bytes :
         {std::string(), std::string("not a picture"), good.substr(0, good.size() / 2)}) {
        SCOPED_TRACE(bytes.size());
        std::vector<uint8_t> pixels(kWidth * 3 * kHeight);
        JpegReader reader(bytes);
        // A truncated file may pass the header and fail in ReadPixels, since warnings fail too;
        // either failure satisfies the check.
        EXPECT_FALSE(reader.ReadHeader() && reader.ReadPixels(pixels.data(), kWidth * 3, ChannelOrder::Rgb));
        EXPECT_FALSE(reader.Error().empty());
    }

    std::vector<uint8_t> pixels(kWidth * 3 * kHeight);
    JpegReader outOfOrder(good);
    // Refused before the header, yet it does not use up the single header read, so the next call
    // succeeds and only the one after it is refused.
    EXPECT_FALSE(outOfOrder.ReadPixels(pixels.data(), kWidth * 3, ChannelOrder::Rgb));
    EXPECT_TRUE(outOfOrder.ReadHeader());
    EXPECT_FALSE(outOfOrder.ReadHeader());

    const std::vector<uint8_t> ramps = Ramps();
    // "old" shows that a failed encode leaves the string empty.
    std::string file = "old", error;
    EXPECT_FALSE(
        EncodeJpeg({ramps.data(), kWidth * 3, 0, kHeight, ChannelOrder::Rgb}, JpegSettings{}, file, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(file.empty());
    error.clear();
    JpegSettings badSampling;
    // A horizontal factor of 5 is beyond what libjpeg accepts, so encoding fails.
    badSampling.sampling = {{{5, 1}, {1, 1}, {1, 1}}};
    EXPECT_FALSE(
        EncodeJpeg({ramps.data(), kWidth * 3, kWidth, kHeight, ChannelOrder::Rgb}, badSampling, file, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
} // namespace zz::jpeg
