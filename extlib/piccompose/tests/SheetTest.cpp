/*
 * Drives the composition library, loaded from the binary folder, and checks what it writes. Each
 * test gets its own temporary folder and library handle. Flat-coloured photos are made there,
 * pasted, drawn over and saved, then read back with QImage or as raw bytes at fixed BMP and JFIF
 * header offsets.
 */
#include "extlib/piccompose/Cpiccompose.h"

#include "tests/harness/TestMain.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

constexpr int kRed = 16711680;
const QRgb kPhotoA = qRgb(200, 40, 40);
const QRgb kPhotoB = qRgb(40, 60, 200);

// Compares colour channels only and ignores alpha, so a pixel read from any format can be matched.
bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A one-pixel red line through JPEG's colour subsampling keeps red well above green and blue.
bool IsReddish(QRgb p) {
    return qRed(p) - qGreen(p) > 60 && qRed(p) - qBlue(p) > 60;
}

// qGray weighs red 11, green 16 and blue 5 out of 32, so pure red gives 87 and also counts as
// dark; the caption scan skips the red lines for that reason.
bool IsDark(QRgb p) {
    return qGray(p) < 100;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SheetTest : public ::testing::Test {
protected:
    SheetTest() : lib(zz::test::BinDir() + "/libpiccompose.so") {}

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString SavePhoto(const char* name, QSize size, QRgb colour, const char* format) const {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(colour);
        EXPECT_TRUE(photo.save(Path(name), format, 95));
        return Path(name);
    }
    // The returned array is a temporary that lives to the end of the full expression, so its bytes
    // stay valid during the library call it is passed to.
    static QByteArray Utf8(const QString& text) { return text.toUtf8(); }

    // 400 x 300: photo A (a JPEG under a .bmp name) stretched into (20,30)-(120,150), photo B
    // into (200,30)-(260,90), a caption under A, lines along rows 10 and 200 and columns 5 and
    // 150 given with y measured from the bottom.
    void ComposeSheet() {
        ASSERT_EQ(lib.Init(), 1);
        ASSERT_EQ(lib.CreatePic(400, 300), 1);
        EXPECT_EQ(lib.piccompose(Utf8(SavePhoto("MVa.bmp", {40, 50}, kPhotoA, "JPG")), 1, 20, 30, 120, 150),
                  1);
        EXPECT_EQ(lib.piccompose(Utf8(SavePhoto("b.bmp", {30, 30}, kPhotoB, "BMP")), 1, 200, 30, 260, 90), 1);
        EXPECT_EQ(lib.DrawTextInPic(Utf8(QStringLiteral("张三丰")), 20, 160, 120, 190), 1);
        // Arguments are x1, x2, y1, y2, with y counted up from the bottom: y 290 on the 300-row
        // sheet is row 300 - 290 = 10, and y 100 below is row 200.
        EXPECT_EQ(lib.DrawLine(0, 399, 290, 290, kRed), 1);
        EXPECT_EQ(lib.DrawLine(0, 399, 100, 100, kRed), 1);
        // Vertical lines from y 300 (row 0) to y 0 (row 300, one past the last row) cover the
        // whole height of columns 150 and 5.
        EXPECT_EQ(lib.DrawLine(150, 150, 300, 0, kRed), 1);
        EXPECT_EQ(lib.DrawLine(5, 5, 300, 0, kRed), 1);
    }

    void ExpectComposedSheet(const QImage& sheet, int tolerance) {
        ASSERT_EQ(sheet.size(), QSize(400, 300));
        // Points two or three pixels inside each pasted rectangle, away from its smoothed edges,
        // must carry the photo's colour; the white points lie just outside, e.g. (262, 60) beside
        // B's edge at 260.
        for (QPoint p : {QPoint(22, 32), QPoint(117, 32), QPoint(22, 147), QPoint(117, 147), QPoint(70, 90)})
            EXPECT_TRUE(Near(sheet.pixel(p), kPhotoA, tolerance)) << p.x() << "," << p.y();
        for (QPoint p : {QPoint(202, 32), QPoint(257, 87)})
            EXPECT_TRUE(Near(sheet.pixel(p), kPhotoB, tolerance)) << p.x() << "," << p.y();
        for (QPoint p : {QPoint(18, 90), QPoint(122, 90), QPoint(70, 27), QPoint(262, 60), QPoint(230, 93)})
            EXPECT_TRUE(Near(sheet.pixel(p), qRgb(255, 255, 255), tolerance)) << p.x() << "," << p.y();
        for (int x : {30, 300, 390}) {
            EXPECT_TRUE(IsReddish(sheet.pixel(x, 10))) << x;
            EXPECT_TRUE(IsReddish(sheet.pixel(x, 200))) << x;
        }
        for (int y : {20, 100, 250}) {
            EXPECT_TRUE(IsReddish(sheet.pixel(150, y))) << y;
            EXPECT_TRUE(IsReddish(sheet.pixel(5, y))) << y;
        }
    }

    QTemporaryDir dir;
    Cpiccompose lib;
};

TEST_F(SheetTest, BmpSheetHasPhotosCaptionAndLinesWherePlaced) {
    ComposeSheet();
    ASSERT_EQ(lib.Save(Utf8(Path("MV00001.bmp")), 0, 100), 1);

    const QByteArray bytes = ReadBytes(Path("MV00001.bmp"));
    // 54 header bytes plus 300 rows of 400 × 3 bytes; 1200 bytes per row is already a multiple of
    // 4, so no row padding is expected.
    ASSERT_EQ(bytes.size(), 54 + 400 * 3 * 300);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<uint32_t>(bytes.constData() + 10), 54u);
    EXPECT_EQ(qFromLittleEndian<uint16_t>(bytes.constData() + 28), 24);
    // Offset 10 is the pixel data offset, 28 the bits per pixel and 38 the horizontal pixels per
    // metre, here the default sheet resolution.
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 38), 2834);

    const QImage sheet(Path("MV00001.bmp"), "BMP");
    ExpectComposedSheet(sheet, 12);
    EXPECT_EQ(sheet.pixel(300, 10), qRgb(255, 0, 0));
    EXPECT_EQ(sheet.pixel(150, 250), qRgb(255, 0, 0));
    // Rows 9 and 11 staying white show that the line is exactly one pixel thick.
    EXPECT_EQ(sheet.pixel(300, 9), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(300, 11), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(151, 250), qRgb(255, 255, 255));

    // The caption is drawn, and only inside its box (rows 160 to 189, columns 20 to 119).
    int inside = 0, outside = 0;
    for (int y = 150; y < 200; ++y)
        for (int x = 10; x < 140; ++x) {
            // Column 150 and row 200 hold red lines, which IsDark would count.
            if (x == 150 || y == 200)
                continue;
            if (IsDark(sheet.pixel(x, y)))
                ++((x >= 20 && x < 120 && y >= 160 && y < 190) ? inside : outside);
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(QFontDatabase::families().contains("WenQuanYi Zen Hei")); // not a fallback's empty boxes
}

TEST_F(SheetTest, JpegSheetTakesTheQualityGiven) {
    ComposeSheet();
    ASSERT_EQ(lib.Save(Utf8(Path("high.jpg")), 1, 95), 1);
    ASSERT_EQ(lib.Save(Utf8(Path("low.jpg")), 1, 20), 1);
    EXPECT_TRUE(ReadBytes(Path("high.jpg")).startsWith("\xFF\xD8\xFF"));
    // A lower quality compresses harder, so the same sheet gives a smaller file.
    EXPECT_LT(QFile(Path("low.jpg")).size(), QFile(Path("high.jpg")).size());
    ExpectComposedSheet(QImage(Path("high.jpg"), "JPG"), 40);
}

// In the one-sheet-per-person mode the sheet is saved over the photo copy it was drawn from.
TEST_F(SheetTest, SheetMaySaveOverThePastedPhoto) {
    const QString photo = SavePhoto("MVli.jpg", {30, 40}, kPhotoA, "JPG");
    ASSERT_EQ(lib.CreatePic(100, 80), 1);
    ASSERT_EQ(lib.piccompose(Utf8(photo), 1, 0, 0, 30, 40), 1);
    // The BMP replaces the JPEG photo it was composed from; reading it back as BMP at 100 × 80
    // shows the whole file was replaced.
    ASSERT_EQ(lib.Save(Utf8(photo), 0, 100), 1);
    const QImage sheet(photo, "BMP");
    EXPECT_EQ(sheet.size(), QSize(100, 80));
    EXPECT_TRUE(Near(sheet.pixel(10, 10), kPhotoA, 12));
}

TEST_F(SheetTest, FailuresReturnZeroAndKeepTheSheet) {
    ASSERT_EQ(lib.Release(), 1);
    EXPECT_EQ(lib.Save(Utf8(Path("none.bmp")), 0, 100), 0);
    EXPECT_FALSE(QFile::exists(Path("none.bmp")));
    EXPECT_EQ(lib.CreatePic(0, 100), 0);
    EXPECT_EQ(lib.CreatePic(100000, 100000), 0);
    EXPECT_EQ(lib.CreatePic(9000, 8000), 0); // 72 million pixels: beyond the suite's limit

    ASSERT_EQ(lib.CreatePic(50, 40), 1);
    QFile text(Path("text.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A text file under a .jpg name and a missing file both fail, since pictures are recognised by
    // content.
    EXPECT_EQ(lib.piccompose(Utf8(Path("text.jpg")), 1, 0, 0, 10, 10), 0);
    EXPECT_EQ(lib.piccompose(Utf8(Path("missing.jpg")), 1, 0, 0, 10, 10), 0);
    EXPECT_EQ(lib.Save(Utf8(Path("sheet.png")), 2, 100), 0);
    EXPECT_EQ(lib.Save(Utf8(Path("no-such-folder/sheet.bmp")), 0, 100), 0);
    ASSERT_EQ(lib.Save(Utf8(Path("sheet.bmp")), 0, 100), 1);
    // The white pixel shows the failed pastes drew nothing on the 50 × 40 sheet.
    EXPECT_EQ(QImage(Path("sheet.bmp")).pixel(25, 20), qRgb(255, 255, 255));
}

// What a printer reads to size the sheet: the JFIF density (dots per inch, big-endian) of a
// JPEG, the pixels per metre of a BMP; a new sheet starts at 72 dpi again.
TEST_F(SheetTest, SavedSheetsCarryTheResolutionSet) {
    EXPECT_EQ(lib.Release(), 1);
    EXPECT_EQ(lib.SetResolution(300), 0); // no sheet
    ASSERT_EQ(lib.CreatePic(120, 90), 1);
    EXPECT_EQ(lib.SetResolution(0), 0);
    ASSERT_EQ(lib.SetResolution(300), 1);
    ASSERT_EQ(lib.Save(Utf8(Path("s.jpg")), 1, 90), 1);
    ASSERT_EQ(lib.Save(Utf8(Path("s.bmp")), 0, 100), 1);
    const QByteArray jpeg = ReadBytes(Path("s.jpg"));
    ASSERT_GT(jpeg.size(), 18);
    // Bytes 2 and 3 are the APP0 marker, 6 to 10 the JFIF identifier with its NUL, 13 the density
    // unit and 14 to 17 the two densities.
    EXPECT_EQ(jpeg.mid(2, 2), QByteArray("\xFF\xE0"));
    EXPECT_EQ(jpeg.mid(6, 5), QByteArray("JFIF", 5));
    EXPECT_EQ(jpeg[13], 1); // dots per inch
    EXPECT_EQ(qFromBigEndian<uint16_t>(jpeg.constData() + 14), 300);
    EXPECT_EQ(qFromBigEndian<uint16_t>(jpeg.constData() + 16), 300);
    const QByteArray bmp = ReadBytes(Path("s.bmp"));
    EXPECT_EQ(qFromLittleEndian<int32_t>(bmp.constData() + 38), 11811); // 300 / 0.0254
    EXPECT_EQ(qFromLittleEndian<int32_t>(bmp.constData() + 42), 11811);

    ASSERT_EQ(lib.CreatePic(120, 90), 1);
    ASSERT_EQ(lib.Save(Utf8(Path("new.bmp")), 0, 100), 1);
    // CreatePic resets the resolution even when the new sheet has the same size and its pixels are
    // reused.
    EXPECT_EQ(qFromLittleEndian<int32_t>(ReadBytes(Path("new.bmp")).constData() + 38), 2834);
}

TEST_F(SheetTest, SizeEntriesAndResample) {
    ASSERT_EQ(lib.CreatePic(120, 90), 1);
    EXPECT_EQ(lib.GetWidth(), 120);
    EXPECT_EQ(lib.GetHeight(), 90);
    ASSERT_EQ(lib.Resample(60, 45), 1);
    EXPECT_EQ(lib.GetWidth(), 60);
    ASSERT_EQ(lib.LoadImageFromFile(Utf8(SavePhoto("p.png", {33, 44}, kPhotoB, "PNG"))), 1);
    EXPECT_EQ(lib.GetWidth(), 33);
    EXPECT_EQ(lib.GetHeight(), 44);
    ASSERT_EQ(lib.Release(), 1);
    EXPECT_EQ(lib.GetWidth(), 0);
}

} // namespace
