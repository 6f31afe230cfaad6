#include "Printsheet.h"

#include "extlib/piccompose/Cpiccompose.h"
#include "tools/printsheet/LibraryComposition.h"

using namespace printsheet;
using namespace printsheet::test;

namespace {

bool IsRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool IsBlue(QRgb p) {
    return qBlue(p) > 180 && qRed(p) < 80 && qGreen(p) < 80;
}
bool IsWhite(QRgb p) {
    return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240;
}
bool IsInk(QRgb p) {
    return qGray(p) < 128 && !IsRed(p);
}

int InkIn(const QImage& image, const QRect& box) {
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ink += IsInk(image.pixel(x, y)) ? 1 : 0;
    return ink;
}

} // namespace

// One person's sheet at 100 dpi (3.937 pixels a millimetre): 2 x 2 copies of a 300 x 400
// blue photo in 25 x 30 slots, margins 5, gaps 10 and 11, captions 7 high, red cutting lines.
// Slot (1, 1): photo 22 x 30 mm from (19, 19) to (105, 137), caption box (19, 137)-(117, 164);
// lines at x 19 and 117 down the sheet and at y 19 across it.
TEST(SheetRender, ThePhotosLinesAndCaptionsLandInTheirPixels) {
    Printsheet app([](setting& s) {
        s.copies = 4;
        s.destExt = "BMP";
    });
    PutPhoto(app.layout.srcPath + QStringLiteral("王五.jpg"), 300, 400, qRgb(20, 30, 220));
    app.main->suiButton2->click();
    ASSERT_TRUE(zz::test::Fake().Texts().isEmpty()) << zz::test::Fake().Texts().join(" ").toStdString();
    const QImage sheet(app.dest.filePath(QStringLiteral("MV王五.jpg")), "BMP");
    ASSERT_EQ(sheet.size(), QSize(275, 374));
    EXPECT_EQ(sheet.dotsPerMeterX(), 3937); // 100 dpi, read back from the file
    EXPECT_EQ(sheet.dotsPerMeterY(), 3937);

    // The photo fills its rectangle and keeps its proportions: white beside it in the slot.
    for (const QPoint p : {QPoint(22, 22), QPoint(102, 134), QPoint(60, 80)})
        EXPECT_TRUE(IsBlue(sheet.pixel(p))) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(108, 80), QPoint(60, 16), QPoint(14, 80)})
        EXPECT_TRUE(IsWhite(sheet.pixel(p))) << p.x() << "," << p.y();
    // The second row starts at y 208, the second column at x 157.
    EXPECT_TRUE(IsBlue(sheet.pixel(60, 212)));
    EXPECT_TRUE(IsBlue(sheet.pixel(160, 80)));

    // Cutting lines along the slot's left and right edges and its top, over the photo.
    for (const QPoint p :
         {QPoint(19, 5), QPoint(19, 80), QPoint(19, 370), QPoint(117, 200), QPoint(60, 19), QPoint(250, 19)})
        EXPECT_TRUE(IsRed(sheet.pixel(p))) << p.x() << "," << p.y();

    // The caption "王五" inside its box, nothing of it outside.
    EXPECT_GT(InkIn(sheet, QRect(QPoint(20, 138), QPoint(116, 163))), 20);
    EXPECT_EQ(InkIn(sheet, QRect(QPoint(20, 165), QPoint(116, 205))), 0);
    EXPECT_EQ(InkIn(sheet, QRect(QPoint(118, 138), QPoint(155, 163))), 0);
}

TEST(SheetRender, ARunWithoutTheLibraryIsRefused) {
    const Cpiccompose missing(QStringLiteral("/nonexistent/libpiccompose.so"));
    EXPECT_FALSE(LibraryComposition::Complete(missing));
    const Cpiccompose present(zz::test::BinDir() + "/libpiccompose.so");
    EXPECT_TRUE(LibraryComposition::Complete(present));
}
