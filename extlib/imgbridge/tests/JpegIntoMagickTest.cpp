// JPEG sources for the formats Magick writes: our reader fills the picture Magick pinged, and
// every output must be byte for byte what Magick's own read of the same file gives.
#include "PictureFiles.h"

#include "extlib/imgbridge/Encode.h"
#include "extlib/imgbridge/JpegIntoMagick.h"
#include "extlib/imgbridge/Picture.h"
#include "extlib/imgbridge/tests/MagickLimits.h"
#include "imgprc/FileName.h"

#include <QBuffer>
#include <QImage>
#include <functional>
#include <string>

namespace imgbridge::test {
namespace {

using namespace imgprc;

// The JPEG files the tools meet: grey with one component and with three, colour sampled 4:2:0
// and 4:4:4, progressive, with Exif, an ICC profile, a comment and a resolution in either unit,
// and without any resolution; CMYK, which stays Magick's.
struct Source {
    const char* name;
    std::function<QByteArray()> bytes;
    bool ours; // whether our reader fills the picture
};

QByteArray QtJpeg(const QImage& picture, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "JPG", quality));
    return bytes;
}

// jpeg without its JFIF header, so it gives no resolution.
QByteArray WithoutJfif(const QByteArray& jpeg) {
    const qsizetype length = (uchar(jpeg[4]) << 8) | uchar(jpeg[5]);
    EXPECT_EQ(uchar(jpeg[3]), 0xE0);
    return jpeg.left(2) + jpeg.mid(4 + length);
}

QImage PhotoAt(int dotsPerMetre) {
    QImage photo = Photo(97, 61);
    photo.setDotsPerMeterX(dotsPerMetre);
    photo.setDotsPerMeterY(dotsPerMetre);
    return photo;
}

// Exif of a camera held upright: one tag, the orientation (6: turned right).
const QByteArray kExif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
// An RGB display profile of a header and no tags, as the ICC marker carries it.
QByteArray IccMarker() {
    QByteArray profile(132, '\0');
    const auto put = [&profile](int at, const QByteArray& bytes) {
        profile.replace(at, bytes.size(), bytes);
    };
    put(0, QByteArray("\0\0\0\x84", 4));   // size
    put(8, QByteArray("\x02\x10\0\0", 4)); // version 2.1
    put(12, "mntr");
    put(16, "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    put(68, QByteArray("\0\0\xF6\xD6\0\x01\0\0\0\0\xD3\x2D", 12)); // D50
    return QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile;
}

std::vector<Source> Sources() {
    return {
        {"grey, one component",
         [] { return QtJpeg(PhotoAt(11811).convertToFormat(QImage::Format_Grayscale8)); }, true},
        {"grey, three components",
         [] {
             return QtJpeg(PhotoAt(2835)
                               .convertToFormat(QImage::Format_Grayscale8)
                               .convertToFormat(QImage::Format_RGB32));
         },
         true},
        {"colour 4:2:0, no resolution", [] { return WithoutJfif(QtJpeg(PhotoAt(2835))); }, true},
        {"colour 4:4:4, dots per centimetre",
         [] {
             return MagickJpeg(PhotoAt(2835), [](Magick::Image& image) {
                 image.defineValue("jpeg", "sampling-factor", "1x1");
                 image.resolutionUnits(Magick::PixelsPerCentimeterResolution);
                 image.density(Magick::Geometry(118, 118));
             });
         },
         true},
        {"progressive",
         [] {
             return MagickJpeg(PhotoAt(2835),
                               [](Magick::Image& image) { image.interlaceType(Magick::PlaneInterlace); });
         },
         true},
        {"Exif, ICC profile, comment",
         [] {
             return WithSegments(QtJpeg(PhotoAt(11811), 95), Segment(0xE1, kExif) +
                                                                 Segment(0xE2, IccMarker()) +
                                                                 Segment(0xFE, "taken at the desk"));
         },
         true},
        {"grey with Exif and a comment",
         [] {
             return WithSegments(QtJpeg(PhotoAt(3937).convertToFormat(QImage::Format_Grayscale8)),
                                 Segment(0xE1, kExif) + Segment(0xFE, "grey"));
         },
         true},
        {"CMYK",
         [] {
             return MagickJpeg(PhotoAt(2835),
                               [](Magick::Image& image) { image.colorSpace(Magick::CMYKColorspace); });
         },
         false},
    };
}

// Every format Magick writes, TIFF with each compression the options offer.
struct Target {
    const char* name;
    ImageFormat format;
    int option;
};
constexpr Target kTargets[] = {
    {"PNG", FormatPng, 0},
    {"TIF", FormatTif, 1},
    {"TIF PackBits", FormatTif, 32773},
    {"TIF JPEG", FormatTif, 7 | 80 << 16},
    {"TIF G4", FormatTif, 4},
    {"TGA", FormatTga, 0},
    {"PCX", FormatPcx, 0},
    {"RAS", FormatRas, 0},
};

// The library's Magick settings for a first frame, before bytes are pinged or read.
void SetUpRead(Magick::Image& picture) {
    picture.quiet(false);
    picture.subImage(0);
    picture.subRange(1);
    picture.magick("JPEG");
}

class JpegIntoMagickTest : public LibraryTest {};

TEST_F(JpegIntoMagickTest, EveryOutputIsWhatMagicksOwnReadWrites) {
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        const QByteArray jpeg = source.bytes();
        const Magick::Blob blob(jpeg.constData(), size_t(jpeg.size()));
        Magick::Image pinged;
        SetUpRead(pinged);
        pinged.ping(blob);
        EXPECT_EQ(FillFromJpeg(pinged, std::string_view(jpeg.constData(), size_t(jpeg.size()))), source.ours);

        const QString path = Path("source.jpg");
        WriteBytes(path, jpeg);
        for (const Target& target : kTargets) {
            SCOPED_TRACE(target.name);
            Picture read;
            read.image.emplace();
            SetUpRead(*read.image);
            read.image->read(blob);
            if (read.image->colorSpace() == Magick::CMYKColorspace)
                read.image->colorSpace(Magick::sRGBColorspace);
            read.image->depth(8);
            const QString reference = Path("reference");
            ASSERT_TRUE(WritePicture(read, target.format, target.option, reference.toStdString()));

            const QString converted = Path("converted");
            ASSERT_TRUE(bridge->ImgToImg(path, converted, FormatJpg, target.format, target.option));
            EXPECT_TRUE(ReadBytes(converted) == ReadBytes(reference));
        }
    }
}

// Magick's decoder would hold a grey picture's cache twice, plain and then indexed; ours opens
// it once, and the PNG writer reads it, of one component or three, without an indexed copy.
// The limits are lowered as a strict system policy lowers them, for a 0.8-megapixel grey photo
// standing in for the largest camera pictures under the real limits: the indexed cache (10
// bytes a pixel) fits, the two together (18) do not.
TEST_F(JpegIntoMagickTest, AGreyPictureWhoseCacheFitsOnlyOnceConverts) {
    QImage grey(1000, 800, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar((x / 7 * 31 + y / 5 * 17 + (x * y) % 23) & 0xFF);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"one component", QtJpeg(grey, 95)},
                 {"three components", QtJpeg(grey.convertToFormat(QImage::Format_RGB32), 95)}};
    const Target targets[] = {kTargets[0], kTargets[1], kTargets[2], kTargets[3],
                              kTargets[5], kTargets[6], kTargets[7]};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString source = Path("grey.jpg");
        WriteBytes(source, file.bytes);
        std::vector<QByteArray> expected;
        for (const Target& target : targets) { // under Magick's own limits
            EXPECT_TRUE(bridge->ImgToImg(source, Path("expected"), FormatJpg, target.format, target.option));
            expected.push_back(ReadBytes(Path("expected")));
        }
        const LowerMagickLimits limits(3'600'000, 14'300'000);
        for (size_t i = 0; i < std::size(targets); ++i) {
            SCOPED_TRACE(targets[i].name);
            const QString converted = Path(QStringLiteral("converted%1").arg(i));
            EXPECT_TRUE(bridge->ImgToImg(source, converted, FormatJpg, targets[i].format, targets[i].option));
            EXPECT_TRUE(ReadBytes(converted) == expected[i]);
        }
    }
}

} // namespace
} // namespace imgbridge::test
