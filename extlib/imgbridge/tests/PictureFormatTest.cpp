/*
 * Checks how the picture-format helpers recognise a file and name its coder. RecogniseFormat must
 * decide by the leading bytes, whatever type the caller declares, and must give FormatUnknown for
 * empty, short or unmatched input. CoderName must name only the known formats.
 */
#include "extlib/imgbridge/PictureFormat.h"

#include <gtest/gtest.h>
#include <string>

namespace imgbridge {
namespace {

using namespace std::string_literals;
using namespace imgprc;

// Pads a head to 200 bytes of 0x01, so that only the leading signature differs between cases and a
// long-enough input is never the reason a case fails.
std::string Padded(std::string head) {
    head.resize(200, '\x01');
    return head;
}

// Where declared and want differ, the signature wins. The two TGA rows with the same bytes show
// that the declared type counts only when no signature matches: declared TGA gives FormatTga,
// declared BMP gives FormatUnknown.
TEST(PictureFormatTest, SignaturesDecideWhateverTypeIsDeclared) {
    const struct {
        std::string bytes;
        int declared;
        ImageFormat want;
    } cases[] = {
        {Padded("BM"), FormatJpg, FormatBmp},
        {Padded("GIF87a"), FormatBmp, FormatGif},
        {Padded("GIF89a"), FormatTga, FormatGif},
        {Padded("\xFF\xD8\xFF\xE0"), FormatBmp, FormatJpg},
        {Padded("\x89PNG\r\n\x1A\n"), FormatJpg, FormatPng},
        {Padded("II*\0"s), FormatJpg, FormatTif},
        {Padded("MM\0*"s), FormatJpg, FormatTif},
        {Padded("\x59\xA6\x6A\x95"), FormatJpg, FormatRas},
        {Padded("\x0A\x05\x01\x08"), FormatJpg, FormatPcx},
        {Padded("\x0A\x05\x01\x03"), FormatPcx, FormatUnknown}, // no such plane depth
        {Padded("\x0A\x09\x01\x08"), FormatPcx, FormatUnknown}, // no such version
        {Padded("\0\0\x02"s), FormatTga, FormatTga},
        {Padded("\0\0\x02"s), FormatBmp, FormatUnknown},
        {"\0\0\x02"s, FormatTga, FormatUnknown}, // shorter than a TGA header
        {"", FormatTga, FormatUnknown},
        {"B", FormatBmp, FormatUnknown},
        {Padded("hello"), FormatJpg, FormatUnknown},
    };
    for (const auto& c : cases) {
        // Only the first eight bytes are traced, since the signature lies there and the padding
        // would bury it.
        SCOPED_TRACE(c.bytes.substr(0, 8));
        EXPECT_EQ(RecogniseFormat(c.bytes, c.declared), c.want);
    }
}

// FormatNoMatch and an arbitrary cast value must give an empty name, just as FormatUnknown does.
TEST(PictureFormatTest, CodersAreNamedForTheEightFormatsOnly) {
    EXPECT_EQ(CoderName(FormatRas), "SUN");
    EXPECT_EQ(CoderName(FormatJpg), "JPEG");
    EXPECT_EQ(CoderName(FormatUnknown), "");
    EXPECT_EQ(CoderName(FormatNoMatch), "");
    EXPECT_EQ(CoderName(static_cast<ImageFormat>(5)), "");
}

} // namespace
} // namespace imgbridge
