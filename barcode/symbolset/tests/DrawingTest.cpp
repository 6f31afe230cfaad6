/*
 * Tests the drawing path: how LinearBarcode trims text, holds ratios and sizes widths, where
 * DrawBars paints, how points turn and move, and how DrawLinearImage picks the scan row, widens
 * the canvas and crops the picture. Barcode and Job build the inputs. Job leaves path zeroed
 * because DrawLinearImage never uses it.
 */
#include "barcode/symbolset/Encoders.h"
#include "barcode/symbolset/LinearBarcode.h"
#include "barcode/symbolset/LinearImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace symbolset;

namespace {

LinearBarcode Barcode(int32_t type, std::string text) {
    LinearBarcode barcode;
    barcode.type = type;
    barcode.text = std::move(text);
    return barcode;
}

BarcodeJob Job(const char* text, int32_t type, int32_t height) {
    BarcodeJob job{};
    // strcpy is not bounded, so a test text must stay under 256 bytes, as the 255-character one
    // does.
    std::strcpy(job.text, text);
    job.type = type;
    job.height = height;
    return job;
}

} // namespace

TEST(LinearBarcode, DigitsOnlyTypesTrimTheirTextOthersKeepIt) {
    // \200 and \377 are bytes of 0x80 and above, which TrimText counts as blanks, so only the
    // thirteen digits are left.
    LinearBarcode ean = Barcode(14, " \2005901234123457 \377");
    EXPECT_EQ(ean.BuildPattern(), EncodeEan13("5901234123457"));
    EXPECT_EQ(ean.text, "5901234123457");

    LinearBarcode code39 = Barcode(3, " 1234 ");
    EXPECT_EQ(code39.BuildPattern(), EncodeCode39(" 1234 "));
    EXPECT_EQ(code39.text, " 1234 ");

    // 23 is one past the last row and -1 is below the first. The bounds check comes before
    // trimming, so the text stays exactly as it was given.
    for (int32_t type : {23, -1}) {
        LinearBarcode unknown = Barcode(type, " 12 ");
        EXPECT_EQ(unknown.BuildPattern(), "") << type;
        EXPECT_EQ(unknown.text, " 12 ") << type;
    }
}

TEST(LinearBarcode, ModuleWidthsFollowTheRatioRangeOfTheType) {
    // With the defaults (module 1, ratio 2.0) every type gives {1, 2, 3, 4}. Type 2 raises the
    // ratio to 2.25, but floor(2.25) is still 2.
    for (int32_t type = 0; type < 23; ++type) {
        LinearBarcode barcode = Barcode(type, "");
        barcode.ModuleWidths();
        EXPECT_EQ(barcode.widths, (ModuleWidthSet{1, 2, 3, 4})) << type;
        EXPECT_EQ(barcode.ratio, type == 2 ? 2.25 : 2.0) << type;
    }
    // Type 8 has no range, so ratio 1.5 stays: m1 = floor(1.5) = 1 and m2 = 3/2 = 1, so the narrow
    // and wide widths coincide.
    struct Case {
        int32_t type;
        int32_t module;
        double ratio;
        double heldRatio;
        ModuleWidthSet widths;
    } cases[] = {
        {0, 1, 5.0, 3.0, {1, 3, 4, 6}},
        {2, 2, 1.0, 2.25, {2, 4, 6, 8}},
        {5, 1, 5.0, 5.0, {1, 5, 7, 10}},
        {12, 1, 1.5, 2.0, {1, 2, 3, 4}},
        {8, 1, 1.5, 1.5, {1, 1, 1, 2}},
        // Each width keeps only its low eight bits.
        {6, 100, 3.0, 3.0, {100, 300 & 255, 450 & 255, 600 & 255}},
    };
    for (const Case& c : cases) {
        LinearBarcode barcode = Barcode(c.type, "");
        barcode.module = c.module;
        barcode.ratio = c.ratio;
        barcode.ModuleWidths();
        EXPECT_EQ(barcode.ratio, c.heldRatio) << c.type;
        EXPECT_EQ(barcode.widths, c.widths) << c.type;
    }
}

TEST(LinearBarcode, BarsHangFromTheTopAndShortBarsCoverTwoFifths) {
    // Type 11 has no ratio range, so the default ratio gives widths {1, 2, 3, 4}.
    LinearBarcode barcode = Barcode(11, "");
    barcode.height = 50;
    barcode.ModuleWidths();
    imgprc::C256BitMap canvas;
    ASSERT_TRUE(canvas.Create(10, 50));
    std::memset(canvas.pBits.get(), 255, static_cast<size_t>(canvas.nLineBytes) * canvas.nHeight);
    // A bar, a wide space, a short bar, a narrow space, a double-width bar.
    barcode.DrawBars("51A06", canvas);
    // Columns: '5' is 0, '1' is 1-2, 'A' is 3, '0' is 4 and '6' is 5-6, while column 7 stays
    // white. The short bar reaches row 2·50/5 = 20.
    for (int32_t y = 0; y < 50; ++y) {
        EXPECT_EQ(canvas.GetPixel(0, y), 0) << y;
        EXPECT_EQ(canvas.GetPixel(1, y), 255) << y;
        EXPECT_EQ(canvas.GetPixel(2, y), 255) << y;
        EXPECT_EQ(canvas.GetPixel(3, y), y <= 20 ? 0 : 255) << y;
        EXPECT_EQ(canvas.GetPixel(4, y), 255) << y;
        EXPECT_EQ(canvas.GetPixel(5, y), 0) << y;
        EXPECT_EQ(canvas.GetPixel(6, y), 0) << y;
        EXPECT_EQ(canvas.GetPixel(7, y), 255) << y;
    }
}

TEST(LinearBarcode, PointsTurnAndMove) {
    EXPECT_EQ(RotatePoint(7, 9, 0.0).x, 7);
    EXPECT_EQ(RotatePoint(7, 9, 0.0).y, 9);
    // A quarter turn: (1, 0) goes to (floor(cos a), floor(-sin a)) = (0, -1).
    const imgprc::Point turned = RotatePoint(1, 0, std::acos(-1.0) / 2);
    EXPECT_EQ(turned.x, 0);
    EXPECT_EQ(turned.y, -1);
    const imgprc::Point moved = OffsetPoint({3, 4}, -5, 10);
    EXPECT_EQ(moved.x, -2);
    EXPECT_EQ(moved.y, 14);
}

TEST(LinearImage, PictureIsCutBehindTheLastBarOfTheScanRow) {
    imgprc::C256BitMap picture;
    // The canvas is 1200 wide, so the crop to 67 comes from ScannedWidth stopping at the last
    // guard bar.
    ASSERT_TRUE(DrawLinearImage(Job("12345670", 13, 60), picture));
    // EAN-8: 3 + 4 x 7 + 5 + 4 x 7 + 3 modules, the first bar in column 0.
    EXPECT_EQ(picture.nWidth, 67);
    EXPECT_EQ(picture.nHeight, 60);
    EXPECT_EQ(picture.GetPixel(0, 0), 0);
    EXPECT_EQ(picture.GetPixel(66, 59), 0);
    EXPECT_EQ(picture.GetPixel(1, 30), 255);
}

TEST(LinearImage, TheScanRowIsRowTwentyOrTheBottomRowOfALowPicture) {
    struct Case {
        int32_t height;
        std::vector<imgprc::Point> black;
        int32_t width;
    } cases[] = {
        {100, {{80, 20}, {90, 50}, {95, 19}}, 81},
        {21, {{30, 20}}, 31},
        {10, {{50, 9}, {70, 5}}, 51},
        {1, {{7, 0}}, 8},
        {10, {{0, 9}, {70, 5}}, 0},
    };
    // Height 100 scans row 20 only, so (90, 50) and (95, 19) are ignored. Heights 10 and 1 scan
    // their bottom row. In the last case the only black pixel of row 9 is in column 0, which is
    // never looked at, so the width is 0.
    for (const Case& c : cases) {
        imgprc::C256BitMap canvas;
        ASSERT_TRUE(canvas.Create(100, c.height));
        std::memset(canvas.pBits.get(), 255, static_cast<size_t>(canvas.nLineBytes) * canvas.nHeight);
        for (const imgprc::Point& p : c.black)
            canvas.SetPixel(p.x, p.y, 0);
        EXPECT_EQ(ScannedWidth(canvas), c.width) << c.height;
    }
}

TEST(LinearImage, PatternsWiderThanTheCanvasAreDrawnWhole) {
    imgprc::C256BitMap picture;
    const std::string text(255, 'A');
    // This Code 128B symbol is far wider than 1200, so the canvas is widened to PatternWidth. The
    // stop ends with a two-module bar after a one-module space, which the last pixel checks
    // follow.
    ASSERT_TRUE(DrawLinearImage(Job(text.c_str(), 6, 30), picture));
    // Start, 255 characters and the check of 11 modules each, and the 13-module stop.
    EXPECT_EQ(picture.nWidth, 11 + 255 * 11 + 11 + 13);
    EXPECT_EQ(picture.GetPixel(picture.nWidth - 2, 10), 0);
    EXPECT_EQ(picture.GetPixel(picture.nWidth - 3, 10), 255);
}

TEST(LinearImage, NoPictureWithoutAPattern) {
    imgprc::C256BitMap picture;
    // There is no row 23, plain Code 93 refuses lowercase, and EAN-13 refuses fourteen digits.
    // Each returns before picture.Create, so picture stays empty.
    EXPECT_FALSE(DrawLinearImage(Job("1234", 23, 60), picture));
    EXPECT_FALSE(DrawLinearImage(Job("test", 8, 60), picture));
    EXPECT_FALSE(DrawLinearImage(Job("12345678901234", 14, 60), picture));
    EXPECT_TRUE(picture.IsEmpty());
}
