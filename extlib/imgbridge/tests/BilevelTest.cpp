// Fax-compressed TIFF: the library's file must be byte for byte what Magick's own steps write, and
// a picture whose pixel cache fits only once must still become one.
#include "PictureFiles.h"

#include "extlib/imgbridge/TiffPads.h"
#include "extlib/imgbridge/tests/MagickLimits.h"
#include "imgprc/FileName.h"

#include <QBuffer>
#include <QProcess>
#include <string>

namespace imgbridge::test {
namespace {

using namespace imgprc;

constexpr int kGroup4 = 4;

QByteArray Saved(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format, 90));
    return bytes;
}

QImage PhotoAt(int dotsPerMetre) {
    QImage photo = Photo(97, 61);
    photo.setDotsPerMeterX(dotsPerMetre);
    photo.setDotsPerMeterY(dotsPerMetre);
    return photo;
}

// A photo whose lower half fades out, over white.
QImage Faded() {
    QImage photo = PhotoAt(3937).convertToFormat(QImage::Format_ARGB32);
    for (int y = photo.height() / 2; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixelColor(x, y, [&] {
                QColor colour = photo.pixelColor(x, y);
                colour.setAlpha(255 * (photo.height() - y) / photo.height());
                return colour;
            }());
    return photo;
}

// A white (or black) page with a few dots of the other colour: fewer than Magick's contrast
// stretch on the way ignores at either end.
QImage Dotted(Qt::GlobalColor page, Qt::GlobalColor dots, int count) {
    QImage picture(97, 61, QImage::Format_RGB888);
    picture.fill(page);
    for (int i = 0; i < count; ++i)
        picture.setPixelColor(10 + 17 * i, 5 + 11 * i, dots);
    return picture;
}

// Exif of a camera held the other way up (orientation 8: turned left).
const QByteArray kExif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x08\0\0\0\0\0\0\0", 32);

struct Source {
    const char* name;
    ImageFormat format;
    QByteArray bytes;
};

std::vector<Source> Sources() {
    const QImage grey = PhotoAt(11811).convertToFormat(QImage::Format_Grayscale8);
    return {
        {"colour JPEG", FormatJpg, Saved(PhotoAt(2835), "JPG")},
        {"grey JPEG, one component", FormatJpg, Saved(grey, "JPG")},
        {"grey JPEG, three components", FormatJpg, Saved(grey.convertToFormat(QImage::Format_RGB32), "JPG")},
        {"JPEG with a resolution and Exif", FormatJpg,
         WithSegments(Saved(PhotoAt(11811), "JPG"), Segment(0xE1, kExif) + Segment(0xFE, "scanned"))},
        {"BMP, 24 bits", FormatBmp, Saved(PhotoAt(3937).convertToFormat(QImage::Format_RGB888), "BMP")},
        {"PNG fading out", FormatPng, Saved(Faded(), "PNG")},
        {"white page, five black dots", FormatPng, Saved(Dotted(Qt::white, Qt::black, 5), "PNG")},
        {"black page, two white dots", FormatPng, Saved(Dotted(Qt::black, Qt::white, 2), "PNG")},
    };
}

// What Magick's own steps write for bytes: the library's read settings and normalisation, then
// grey, the threshold at mid-grey, the bilevel type and fax compression.
QByteArray MagicksOwnFax(const QByteArray& bytes, ImageFormat format) {
    using MagickCore::Quantum; // QuantumRange names it unqualified
    Magick::Image picture;
    picture.quiet(false);
    picture.subImage(0);
    picture.subRange(1);
    picture.magick(format == FormatJpg ? "JPEG" : format == FormatBmp ? "BMP" : "PNG");
    picture.read(Magick::Blob(bytes.constData(), size_t(bytes.size())));
    if (picture.colorSpace() != Magick::sRGBColorspace && picture.colorSpace() != Magick::GRAYColorspace)
        picture.colorSpace(Magick::sRGBColorspace);
    if (picture.matte()) {
        picture.backgroundColor(Magick::Color("white"));
        picture.alphaChannel(Magick::RemoveAlphaChannel);
        picture.matte(false);
    }
    picture.depth(8);
    picture.colorSpace(Magick::GRAYColorspace);
    picture.threshold(QuantumRange / 2.0);
    picture.type(Magick::BilevelType);
    picture.compressType(Magick::Group4Compression);
    Magick::Blob blob;
    picture.write(&blob, "TIFF");
    std::string tiff(static_cast<const char*>(blob.data()), blob.length());
    ClearTiffPads(tiff);
    return QByteArray::fromStdString(tiff);
}

// The black pixels of a one-bit fax TIFF as libtiff decodes it, or -1 when it is not one or its
// rows do not all decode.
int BlackPixels(const QString& path, int width, int height) {
    QProcess tiffinfo;
    tiffinfo.start(QStringLiteral("tiffinfo"), {QStringLiteral("-d"), path});
    tiffinfo.waitForFinished();
    const QString info = QString::fromLocal8Bit(tiffinfo.readAllStandardOutput());
    if (!info.contains(QStringLiteral("Image Width: %1 Image Length: %2").arg(width).arg(height)) ||
        !info.contains("Bits/Sample: 1") || !info.contains("Compression Scheme: CCITT Group 4") ||
        !info.contains("Photometric Interpretation: min-is-white") ||
        !tiffinfo.readAllStandardError().isEmpty())
        return -1;
    QByteArray decoded;
    for (const QString& line : info.split('\n'))
        if (line.startsWith(' ') && !line.contains(':'))
            for (const QString& hex : line.split(' ', Qt::SkipEmptyParts))
                decoded.append(char(hex.toInt(nullptr, 16)));
    const int rowBytes = (width + 7) / 8;
    if (decoded.size() != rowBytes * height)
        return -1;
    int black = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            black += (uchar(decoded[y * rowBytes + x / 8]) >> (7 - x % 8)) & 1;
    return black;
}

class BilevelTest : public LibraryTest {};

TEST_F(BilevelTest, FaxTiffIsWhatMagicksOwnStepsWrite) {
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        const QString path = Path("source");
        WriteBytes(path, source.bytes);
        const QString converted = Path("converted.tif");
        ASSERT_TRUE(bridge->ImgToImg(path, converted, source.format, FormatTif, kGroup4));
        EXPECT_TRUE(ReadBytes(converted) == MagicksOwnFax(source.bytes, source.format));
        const int black = BlackPixels(converted, 97, 61);
        EXPECT_GT(black, 0);
        EXPECT_LT(black, 97 * 61);
    }
}

// Magick's own change to the bilevel type holds the plain pixels and the indexed ones at once.
// The limits are lowered as a strict system policy lowers them, for a 0.8-megapixel photo
// standing in for the largest camera pictures under the real limits: one cache of plain pixels
// beside another (16 bytes a pixel, as turning colour into grey needs) fits, plain beside
// indexed (18) does not.
TEST_F(BilevelTest, APictureWhoseCacheFitsOnlyOnceBecomesFaxTiff) {
    const QImage photo = Photo(1000, 800);
    const Source sources[] = {
        {"colour", FormatJpg, Saved(photo, "JPG")},
        {"grey", FormatJpg, Saved(photo.convertToFormat(QImage::Format_Grayscale8), "JPG")},
    };
    std::vector<QByteArray> expected;
    for (const Source& source : sources) { // under Magick's own limits
        WriteBytes(Path(source.name), source.bytes);
        EXPECT_TRUE(bridge->ImgToImg(Path(source.name), Path("expected"), FormatJpg, FormatTif, kGroup4));
        expected.push_back(ReadBytes(Path("expected")));
    }
    const LowerMagickLimits limits(3'600'000, 14'300'000);
    for (size_t i = 0; i < std::size(sources); ++i) {
        SCOPED_TRACE(sources[i].name);
        const QString converted = Path(QStringLiteral("converted%1.tif").arg(i));
        EXPECT_TRUE(bridge->ImgToImg(Path(sources[i].name), converted, FormatJpg, FormatTif, kGroup4));
        EXPECT_TRUE(ReadBytes(converted) == expected[i]);
    }
}

} // namespace
} // namespace imgbridge::test
