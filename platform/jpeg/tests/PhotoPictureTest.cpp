/*
 * Checks that PhotoPicture turns BMP and JPEG bytes written by Qt into pictures of the same size
 * and close colour, and returns a null image for any other value. The other values are empty,
 * short, fake-header, truncated JPEG and valid PNG input.
 */
#include "platform/jpeg/PhotoPicture.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// A photo file's bytes, written by Qt (an independent writer).
QByteArray PhotoFile(const char* format, QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

TEST(PhotoPicture, BmpAndJpegValuesBecomePicturesAnythingElseNone) {
    const QRgb red = qRgb(200, 40, 40);
    for (const char* format : {"BMP", "JPG"}) {
        const QImage picture = zz::jpeg::PhotoPicture(PhotoFile(format, QSize(30, 40), red));
        ASSERT_EQ(picture.size(), QSize(30, 40)) << format;
        // A tolerance of 6 levels leaves room for JPEG's loss on a flat colour.
        EXPECT_NEAR(qRed(picture.pixel(15, 20)), 200, 6) << format;
        EXPECT_NEAR(qGreen(picture.pixel(15, 20)), 40, 6) << format;
    }
    const QByteArray jpeg = PhotoFile("JPG", QSize(30, 40), red);
    const QByteArray png = PhotoFile("PNG", QSize(8, 8), red);
    // A PNG is refused although it is a whole picture, and half a JPEG is refused rather than
    // partly decoded.
    for (const QByteArray& value : {QByteArray(), QByteArray("X"), QByteArray("BM not a bitmap"),
                                    QByteArray("XY no picture"), jpeg.left(jpeg.size() / 2), png})
        EXPECT_TRUE(zz::jpeg::PhotoPicture(value).isNull()) << value.left(12).toStdString();
}
