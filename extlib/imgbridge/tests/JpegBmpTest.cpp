// JPEG and the plain BMP are decoded and encoded by the library itself (libjpeg, the image
// library's BMP rules), everything else by Magick: these tests hold the library's own files to
// other readers, to the image library's files and to what Magick wrote before.
#include "PictureFiles.h"

#include "imgprc/BitMap.h"
#include "imgprc/FileName.h"

#include <Magick++.h>
#include <QBuffer>
#include <QtEndian>

namespace imgbridge::test {
namespace {

using namespace imgprc;

QImage ReadByMagick(const QString& path) {
    Magick::InitializeMagick(nullptr);
    Magick::Image image(path.toStdString());
    QImage read(int(image.columns()), int(image.rows()), QImage::Format_RGB888);
    for (int y = 0; y < read.height(); ++y)
        image.write(0, y, image.columns(), 1, "RGB", Magick::CharPixel, read.scanLine(y));
    return read;
}

QByteArray QtFile(const QImage& picture, const char* format, int quality = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format, quality);
    return bytes;
}

int LittleEndianBits(const QByteArray& bmp) {
    return bmp.size() >= 30 ? qFromLittleEndian<uint16_t>(bmp.constData() + 28) : 0;
}

// A 32-bit uncompressed BMP file of picture, opaque.
QByteArray Bmp32(const QImage& picture) {
    QByteArray file(54, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<uint32_t>(54 + 4 * picture.width() * picture.height(), file.data() + 2);
    qToLittleEndian<uint32_t>(54, file.data() + 10);
    qToLittleEndian<uint32_t>(40, file.data() + 14);
    qToLittleEndian<int32_t>(picture.width(), file.data() + 18);
    qToLittleEndian<int32_t>(picture.height(), file.data() + 22);
    qToLittleEndian<uint16_t>(1, file.data() + 26);
    qToLittleEndian<uint16_t>(32, file.data() + 28);
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            file += char(qBlue(p));
            file += char(qGreen(p));
            file += char(qRed(p));
            file += char(0xFF);
        }
    return file;
}

// The file that the image library's bitmap class saves for picture's pixels.
QByteArray SavedByImageLibrary(const QImage& picture, const QString& path) {
    C24BitMap bitmap;
    EXPECT_TRUE(bitmap.Create(picture.width(), picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            bitmap.SetPixel(x, y, Pixel{{uint8_t(qBlue(p)), uint8_t(qGreen(p)), uint8_t(qRed(p))}});
        }
    EXPECT_TRUE(bitmap.Save(path.toStdString()));
    return ReadBytes(path);
}

class JpegBmpTest : public LibraryTest {};

TEST_F(JpegBmpTest, OurJpegsReadBackCloseToTheSourceInOtherReaders) {
    const QImage photo = Photo();
    SavedByImageLibrary(photo, Path("photo.bmp"));
    const struct {
        int quality;
        double psnr; // the least in dB
    } cases[] = {{80, 34}, {90, 38}, {100, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        ASSERT_TRUE(bridge->ImgToImg(Path("photo.bmp"), Path("out.jpg"), FormatBmp, FormatJpg, c.quality));
        EXPECT_EQ(JpegQuality(ReadBytes(Path("out.jpg"))), c.quality);
        for (const QImage& read : {QImage(Path("out.jpg"), "JPG"), ReadByMagick(Path("out.jpg"))}) {
            ASSERT_EQ(read.size(), photo.size());
            EXPECT_GE(Psnr(photo, read), c.psnr);
        }
        // A rewrite decodes our file and encodes it again at 90.
        ASSERT_TRUE(bridge->Mix2(Path("out.jpg"), Path("again.jpg")));
        EXPECT_EQ(JpegQuality(ReadBytes(Path("again.jpg"))), 90);
        EXPECT_GE(Psnr(photo, QImage(Path("again.jpg"), "JPG")), std::min(c.psnr, 38.0) - 1);
    }
}

// Bytes that an earlier, larger conversion left in the library's working memory lie under the
// next picture's rows; the padding of each row must still come out zero.
TEST_F(JpegBmpTest, BmpOutputIsByteForByteWhatTheImageLibrarySaves) {
    WriteBytes(Path("large.jpg"), QtFile(Photo(640, 480), "JPG"));
    ASSERT_TRUE(bridge->ImgToImg(Path("large.jpg"), Path("large.bmp"), FormatJpg, FormatBmp, 0));

    const QImage photo = Photo();
    WriteBytes(Path("photo.png"), QtFile(photo, "PNG"));
    WriteBytes(Path("photo.jpg"), QtFile(photo, "JPG"));
    // A bitmap read from a file keeps its resolution when saved again.
    QByteArray loaded = SavedByImageLibrary(photo, Path("loaded.bmp"));
    qToLittleEndian<int32_t>(3780, loaded.data() + 38);
    qToLittleEndian<int32_t>(3780, loaded.data() + 42);
    WriteBytes(Path("loaded.bmp"), loaded);
    // The same picture stored top row first.
    const qsizetype line = (121 * 3 + 3) / 4 * 4;
    QByteArray topDown = loaded.left(54);
    for (int row = 90; row >= 0; --row)
        topDown += loaded.mid(54 + row * line, line);
    qToLittleEndian<int32_t>(-91, topDown.data() + 22);
    WriteBytes(Path("topdown.bmp"), topDown);

    const struct {
        const char* source;
        int type;
        QByteArray expected;
    } cases[] = {
        {"photo.png", FormatPng, SavedByImageLibrary(photo, Path("expected.bmp"))},
        {"photo.jpg", FormatJpg, SavedByImageLibrary(QImage(Path("photo.jpg"), "JPG"), Path("expected.bmp"))},
        {"loaded.bmp", FormatBmp, loaded},
        {"topdown.bmp", FormatBmp, loaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_TRUE(bridge->ImgToImg(Path(c.source), Path("out.bmp"), c.type, FormatBmp, 0));
        EXPECT_TRUE(ReadBytes(Path("out.bmp")) == c.expected);
    }
}

// Magick kept a JPEG source's sampling, wrote other sources with the colour halved both ways
// below quality 90 and whole from 90 up, and wrote one grey component for a grey picture.
TEST_F(JpegBmpTest, SamplingAndGreyFollowWhatMagickWrote) {
    const QImage photo = Photo();
    const QImage grey = photo.convertToFormat(QImage::Format_Grayscale8);
    SavedByImageLibrary(photo, Path("photo.bmp"));
    SavedByImageLibrary(grey.convertToFormat(QImage::Format_RGB32), Path("grey.bmp"));
    WriteBytes(Path("qt.jpg"), QtFile(photo, "JPG"));
    WriteBytes(Path("grey.jpg"), QtFile(grey, "JPG"));
    WriteBytes(Path("444.jpg"), MagickJpeg(photo, [](Magick::Image& image) {
                   image.defineValue("jpeg", "sampling-factor", "1x1");
               }));
    WriteBytes(Path("422.jpg"), MagickJpeg(photo, [](Magick::Image& image) {
                   image.defineValue("jpeg", "sampling-factor", "2x1");
               }));
    ASSERT_EQ(JpegSampling(ReadBytes(Path("qt.jpg"))), "2x2,1x1,1x1");
    ASSERT_EQ(JpegSampling(ReadBytes(Path("444.jpg"))), "1x1,1x1,1x1");
    ASSERT_EQ(JpegSampling(ReadBytes(Path("422.jpg"))), "2x1,1x1,1x1");
    ASSERT_EQ(JpegSampling(ReadBytes(Path("grey.jpg"))), "1x1");

    constexpr int kMix2 = -1;
    const struct {
        const char* source;
        int type;
        int quality; // kMix2: through Mix2, at 90
        const char* sampling;
    } cases[] = {
        {"photo.bmp", FormatBmp, 80, "2x2,1x1,1x1"},  {"photo.bmp", FormatBmp, 89, "2x2,1x1,1x1"},
        {"photo.bmp", FormatBmp, 90, "1x1,1x1,1x1"},  {"photo.bmp", FormatBmp, kMix2, "1x1,1x1,1x1"},
        {"grey.bmp", FormatBmp, 80, "1x1"},           {"qt.jpg", FormatJpg, kMix2, "2x2,1x1,1x1"},
        {"qt.jpg", FormatJpg, 100, "2x2,1x1,1x1"},    {"444.jpg", FormatJpg, 80, "1x1,1x1,1x1"},
        {"422.jpg", FormatJpg, kMix2, "2x1,1x1,1x1"}, {"grey.jpg", FormatJpg, kMix2, "1x1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " at " + std::to_string(c.quality));
        const QString out = Path("out.jpg");
        ASSERT_TRUE(c.quality == kMix2 ? bridge->Mix2(Path(c.source), out)
                                       : bridge->ImgToImg(Path(c.source), out, c.type, FormatJpg, c.quality));
        const QByteArray bytes = ReadBytes(out);
        EXPECT_EQ(JpegSampling(bytes), c.sampling);
        EXPECT_EQ(JpegQuality(bytes), c.quality == kMix2 ? 90 : c.quality);
        EXPECT_EQ(QImage(out, "JPG").size(), photo.size());
    }
}

// Grey and CMYK JPEG files and the BMP forms other than 24 bits; CMYK and those BMP forms go
// through Magick.
TEST_F(JpegBmpTest, GreyAndCmykJpegAndOtherBmpFormsConvert) {
    const QImage quarters = Quarters();
    WriteBytes(Path("cmyk.jpg"),
               MagickJpeg(quarters, [](Magick::Image& image) { image.colorSpace(Magick::CMYKColorspace); }));
    ASSERT_EQ(JpegSampling(ReadBytes(Path("cmyk.jpg"))).count(u','), 3);
    WriteBytes(Path("palette.bmp"), QtFile(quarters.convertToFormat(QImage::Format_Indexed8), "BMP"));
    WriteBytes(Path("alpha.bmp"), Bmp32(quarters));
    ASSERT_LT(LittleEndianBits(ReadBytes(Path("palette.bmp"))), 24); // Qt writes 4 bits for 4 colours
    ASSERT_EQ(LittleEndianBits(ReadBytes(Path("alpha.bmp"))), 32);

    for (const char* source : {"cmyk.jpg", "palette.bmp", "alpha.bmp"}) {
        SCOPED_TRACE(source);
        const int type = QString(source).endsWith("jpg") ? FormatJpg : FormatBmp;
        ASSERT_TRUE(bridge->ImgToImg(Path(source), Path("out.bmp"), type, FormatBmp, 0));
        EXPECT_EQ(ReadBytes(Path("out.bmp")).size(), 54 + 64 * 3 * 48);
        EXPECT_TRUE(HasQuarters(QImage(Path("out.bmp"), "BMP"), 30));
        ASSERT_TRUE(bridge->ImgToImg(Path(source), Path("out.jpg"), type, FormatJpg, 80));
        EXPECT_EQ(JpegSampling(ReadBytes(Path("out.jpg"))), "2x2,1x1,1x1");
        EXPECT_TRUE(HasQuarters(QImage(Path("out.jpg"), "JPG"), 30));
    }

    QImage grey(64, 48, QImage::Format_Grayscale8);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            grey.scanLine(y)[x] = uchar(x * 4);
    WriteBytes(Path("grey.jpg"), QtFile(grey, "JPG", 100));
    ASSERT_TRUE(bridge->ImgToImg(Path("grey.jpg"), Path("grey.bmp"), FormatJpg, FormatBmp, 0));
    const QImage back(Path("grey.bmp"), "BMP");
    ASSERT_EQ(back.size(), grey.size());
    for (int x = 0; x < 64; x += 7) {
        const QRgb p = back.pixel(x, 20);
        EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x;
        EXPECT_NEAR(qRed(p), x * 4, 3) << x;
    }
}

// The Exif orientation never turned the pixels; a JPEG output keeps the source's application
// markers, comments and resolution, as Magick kept them, so a viewer that follows Exif still
// turns the photo as before.
TEST_F(JpegBmpTest, JpegSourceMetadataIsKeptAndNeverTurnsThePicture) {
    QByteArray tiff("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    const QByteArray exif = Segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
    const QByteArray icc = Segment(0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + QByteArray(128, 'p'));
    const QByteArray comment = Segment(0xFE, "证件照 2026");
    QImage quarters = Quarters();
    quarters.setDotsPerMeterX(11811); // 300 dots per inch
    quarters.setDotsPerMeterY(11811);
    const QByteArray source = WithSegments(QtFile(quarters, "JPG"), exif + icc + comment);
    ASSERT_EQ(JfifDensity(source), "1 300 300");
    WriteBytes(Path("photo.jpg"), source);

    ASSERT_TRUE(bridge->Mix2(Path("photo.jpg"), Path("mix.jpg")));
    ASSERT_TRUE(bridge->ImgToImg(Path("photo.jpg"), Path("q80.jpg"), FormatJpg, FormatJpg, 80));
    for (const char* out : {"mix.jpg", "q80.jpg"}) {
        SCOPED_TRACE(out);
        const QByteArray bytes = ReadBytes(Path(out));
        EXPECT_TRUE(bytes.contains(exif + icc + comment));
        EXPECT_EQ(JfifDensity(bytes), "1 300 300");
        EXPECT_TRUE(HasQuarters(QImage(Path(out), "JPG")));
        Magick::Image read(Path(out).toStdString());
        EXPECT_EQ(read.orientation(), Magick::RightTopOrientation);
    }
    ASSERT_TRUE(bridge->ImgToImg(Path("photo.jpg"), Path("photo.bmp"), FormatJpg, FormatBmp, 0));
    EXPECT_TRUE(HasQuarters(QImage(Path("photo.bmp"), "BMP")));

    // A BMP's pixels per metre become JFIF's dots per centimetre.
    QImage bitmap = Quarters();
    bitmap.setDotsPerMeterX(3780);
    bitmap.setDotsPerMeterY(3780);
    WriteBytes(Path("photo.bmp"), QtFile(bitmap, "BMP"));
    ASSERT_TRUE(bridge->ImgToImg(Path("photo.bmp"), Path("fromBmp.jpg"), FormatBmp, FormatJpg, 80));
    EXPECT_EQ(JfifDensity(ReadBytes(Path("fromBmp.jpg"))), "2 38 38");
}

} // namespace
} // namespace imgbridge::test
