// The library writes PNG itself for the pictures Magick's PNG coder writes as plain RGB or grey;
// those files must be the coder's own, byte for byte, and every other picture still goes to the
// coder.
#include "PictureFiles.h"

#include "extlib/imgbridge/Decode.h"
#include "extlib/imgbridge/PngOutput.h"
#include "imgprc/FileName.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>
#include <thread>
#include <vector>

namespace imgbridge::test {
namespace {

using namespace imgprc;

// Saves picture through Qt into memory; a failed save shows up as a test failure rather than
// stopping the case.
QByteArray Encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format));
    return bytes;
}

// A photo with sensor-like noise over it, so that deflate has real work.
QImage NoisyPhoto(int width, int height) {
    QImage photo = Photo(width, height);
    // The fixed seed makes the noise the same on every run, so each source, and with it the
    // reference PNG, is reproducible.
    QRandomGenerator noise(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = photo.pixel(x, y);
            const auto jitter = [&](int value) {
                // bounded(9) gives 0 to 8, so each channel moves by -4 to +4; clamp keeps the
                // result in 0..255, e.g. 2 with a draw of 0 gives -2, stored as 0.
                return std::clamp(value + int(noise.bounded(9)) - 4, 0, 255);
            };
            photo.setPixel(x, y, qRgb(jitter(qRed(p)), jitter(qGreen(p)), jitter(qBlue(p))));
        }
    return photo;
}

// colours distinct colours, repeated over 40 x 30 pixels; grey when asked.
QImage Colours(int colours, bool grey = false) {
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int i = 0; i < 40 * 30; ++i) {
        // With 1200 pixels, every one of up to 1200 colours appears at least once.
        const int c = i % colours;
        // Red takes c % 256 and green steps by 40 for each further 256, so colours stay distinct
        // past 256, e.g. c = 1 gives (1, 60, 90) and c = 257 gives (1, 100, 90).
        picture.setPixel(i % 40, i / 40, grey ? qRgb(c, c, c) : qRgb(c % 256, 60 + c / 256 * 40, 90));
    }
    return picture;
}

QImage Greys(int width, int height, const std::function<int(int x, int y)>& level) {
    QImage picture(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.scanLine(y)[x] = uchar(level(x, y));
    return picture;
}

// Grey levels scattered without a pattern, count of them spaced step apart.
QImage ScatteredGreys(int width, int height, int count, int step) {
    // The hash taken % 31 gives 0..30, and % count then gives 0..count-1 for count up to 31; times
    // step, count 4 with step 85 gives 0, 85, 170 and 255.
    return Greys(width, height, [=](int x, int y) { return (x * 7919 + y * 104729) % 31 % count * step; });
}

// An indexed picture showing greys only, whose palette also holds colours no pixel uses.
QImage GreyWithUnusedColours() {
    QImage picture(40, 30, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(i < 8 ? qRgb(i * 30, 200, 10) : qRgb(i, i, i));
    picture.setColorTable(palette);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, uint(8 + x * y % 200));
    return picture;
}

// One directory field: a value of up to four bytes sits in the field itself, a longer one after
// the directory, reached by an offset.
struct ExifEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    QByteArray value;
};

// numerator / 1 as two little-endian 32-bit words, e.g. Rational(300) is 300/1.
QByteArray Rational(uint32_t numerator) {
    QByteArray rational(8, '\0');
    qToLittleEndian<uint32_t>(numerator, rational.data());
    qToLittleEndian<uint32_t>(1, rational.data() + 4);
    return rational;
}

// An EXIF block as cameras write it: little-endian TIFF header, one directory of entries (in tag
// order), values longer than four bytes after the directory.
QByteArray Exif(const std::vector<ExifEntry>& entries) {
    QByteArray directory(2, '\0');
    qToLittleEndian<uint16_t>(uint16_t(entries.size()), directory.data());
    QByteArray values;
    // Offsets count from the start of the TIFF header: 8 header bytes, the 2-byte count, 12 bytes
    // per field and the 4-byte link to the next directory. With four entries that is 8 + 2 + 48 +
    // 4 = 62.
    const auto valuesAt = uint32_t(8 + 2 + 12 * entries.size() + 4);
    for (const ExifEntry& e : entries) {
        QByteArray field(12, '\0');
        qToLittleEndian(e.tag, field.data());
        qToLittleEndian(e.type, field.data() + 2);
        qToLittleEndian(e.count, field.data() + 4);
        // A short value is left-aligned in the four value bytes, and the rest stay zero.
        if (e.value.size() <= 4) {
            field.replace(8, int(e.value.size()), e.value);
        } else {
            // Each long value's offset is valuesAt plus the length of the long values before it.
            qToLittleEndian<uint32_t>(valuesAt + uint32_t(values.size()), field.data() + 8);
            values += e.value;
        }
        directory += field;
    }
    // A zero link ends the chain after this one directory.
    directory += QByteArray(4, '\0');
    // The Exif prefix, then the TIFF header whose first directory offset is 8, which is where the
    // directory follows.
    return QByteArray("Exif\0\0II*\0\x08\0\0\0", 14) + directory + values;
}

// A long description, the maker, the orientation of a photo taken upright (turned a quarter)
// and a horizontal resolution alone.
QByteArray DescribedExif() {
    // 151 bytes with the terminating zero, which the count includes; being over four bytes, it
    // goes after the directory.
    const QByteArray description = QByteArray(150, 'd') + '\0';
    return Exif({{0x010E, 2, uint32_t(description.size()), description},
                 {0x010F, 2, 4, QByteArray("Cam\0", 4)},
                 {0x0112, 3, 1, QByteArray("\x06\0", 2)},
                 {0x011A, 5, 1, Rational(300)}});
}

// What a camera writes: the maker, the orientation and 72 dots per inch both ways.
QByteArray CameraExif() {
    return Exif({{0x010F, 2, 4, QByteArray("Cam\0", 4)},
                 {0x0112, 3, 1, QByteArray("\x06\0", 2)},
                 {0x011A, 5, 1, Rational(72)},
                 {0x011B, 5, 1, Rational(72)},
                 {0x0128, 3, 1, QByteArray("\x02\0", 2)}});
}

// jpeg with its JFIF header replaced by segments, as cameras write their files.
QByteArray WithoutJfif(const QByteArray& jpeg, const QByteArray& segments) {
    // Assumes the JFIF segment comes right after the start marker. Its big-endian length at bytes
    // 4..5 counts the length bytes themselves, so the segment ends at 4 + length, e.g. 20 for a
    // length of 16.
    const int jfifLength = qFromBigEndian<uint16_t>(jpeg.constData() + 4);
    return jpeg.left(2) + segments + jpeg.mid(4 + jfifLength);
}

// The default prepare is empty, so the wrapper calls it only when set.
QByteArray Jpeg(const QImage& picture, const std::function<void(Magick::Image&)>& prepare = {}) {
    return MagickJpeg(picture, [&](Magick::Image& image) {
        if (prepare)
            prepare(image);
    });
}

// A picture with a translucent pixel as Magick writes it in format (BMP keeps the alpha then).
QByteArray Translucent(const char* format) {
    const QImage photo = NoisyPhoto(64, 48);
    Magick::Image image(Magick::Geometry(64, 48), Magick::Color("white"));
    // Turns on the alpha channel, so the pixel set at (3, 3) keeps its translucency in the written
    // file.
    image.matte(true);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb p = photo.pixel(x, y);
            image.pixelColor(size_t(x), size_t(y),
                             Magick::ColorRGB(qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0));
        }
    Magick::ColorRGB seeThrough(0.1, 0.2, 0.3);
    seeThrough.alpha(0.6);
    image.pixelColor(3, 3, seeThrough);
    Magick::Blob blob;
    // format names the coder that writes the blob.
    image.write(&blob, format);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// The unit is set before the density; dots are truncated to whole numbers.
void Density(Magick::Image& image, double dots, Magick::ResolutionType units) {
    image.resolutionUnits(units);
    image.density(Magick::Geometry(size_t(dots), size_t(dots)));
}

// What Magick++ writes as PNG for a picture decoded as the library decodes it for PNG output,
// with the chunks of the time of writing left out as the library asks.
QByteArray MagickPng(const QByteArray& source, ImageFormat format) {
    // Decoding with PNG as the target gives the same picture the library works from, so both
    // writers start alike.
    std::optional<Picture> picture =
        DecodePicture(std::string_view(source.constData(), size_t(source.size())), format, FormatPng);
    if (!picture || !picture->image)
        return {};
    // Without the chunks of the time of writing, two writes made at different moments can be
    // compared byte for byte.
    picture->image->defineValue("png", "exclude-chunk", "date,time");
    Magick::Blob blob;
    picture->image->write(&blob, "PNG");
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// Nothing when the library leaves the picture to Magick.
QByteArray OurPng(const QByteArray& source, ImageFormat format) {
    std::optional<Picture> picture =
        DecodePicture(std::string_view(source.constData(), size_t(source.size())), format, FormatPng);
    if (!picture || !picture->image)
        return {};
    QByteArray file;
    // The sink appends each piece and returns true to let writing go on.
    const PngOutcome outcome = EncodePng(*picture->image, [&](const char* bytes, size_t length) {
        file.append(bytes, qsizetype(length));
        return true;
    });
    // Failed is never acceptable; only Written yields the file, and any other outcome means the
    // picture went to Magick.
    EXPECT_NE(outcome, PngOutcome::Failed);
    return outcome == PngOutcome::Written ? file : QByteArray();
}

class PngOutputTest : public LibraryTest {};

TEST_F(PngOutputTest, FilesAreMagicksOwnAndOnlyCoveredPicturesAreWrittenByUs) {
    // The same density both ways, so the BMP carries a resolution.
    QImage dotted = NoisyPhoto(120, 90);
    dotted.setDotsPerMeterX(11811);
    dotted.setDotsPerMeterY(11811);
    // One pixel with alpha 100 gives the picture real transparency.
    QImage translucent = NoisyPhoto(64, 48).convertToFormat(QImage::Format_ARGB32);
    translucent.setPixel(3, 3, qRgba(10, 20, 30, 100));
    const QByteArray longComment(300, 'c');
    const QImage noisyGrey = NoisyPhoto(120, 90).convertToFormat(QImage::Format_Grayscale8);
    // ours marks where the library's writer stops. Colours() with 256 or fewer colours goes to
    // Magick while 257 and 300 are ours, a 1 x 1 colour photo goes to Magick while a 1 x 1 grey is
    // ours, and alpha, CMYK or a PNG source always goes to Magick.
    const struct {
        const char* name;
        QByteArray source;
        ImageFormat format;
        bool ours;
    } cases[] = {
        {"24-bit BMP photo, odd width", Encoded(NoisyPhoto(121, 91), "BMP"), FormatBmp, true},
        {"BMP with a resolution", Encoded(dotted, "BMP"), FormatBmp, true},
        {"JPEG without a unit", Jpeg(NoisyPhoto(120, 90)), FormatJpg, true},
        {"JPEG at 72 per inch",
         Jpeg(NoisyPhoto(120, 90), [](Magick::Image& i) { Density(i, 72, Magick::PixelsPerInchResolution); }),
         FormatJpg, true},
        {"JPEG at 300 per inch",
         Jpeg(NoisyPhoto(120, 90),
              [](Magick::Image& i) { Density(i, 300, Magick::PixelsPerInchResolution); }),
         FormatJpg, true},
        {"JPEG at 118 per centimetre",
         Jpeg(NoisyPhoto(120, 90),
              [](Magick::Image& i) { Density(i, 118, Magick::PixelsPerCentimeterResolution); }),
         FormatJpg, true},
        {"JPEG with EXIF and a comment",
         WithSegments(Jpeg(NoisyPhoto(120, 90), [](Magick::Image& i) { i.comment("Studio 3"); }),
                      Segment(0xE1, DescribedExif())),
         FormatJpg, true},
        {"camera JPEG: EXIF alone, 72 per inch",
         WithoutJfif(Jpeg(NoisyPhoto(120, 90)), Segment(0xE1, CameraExif())), FormatJpg, true},
        {"JPEG with a long comment",
         Jpeg(NoisyPhoto(120, 90), [&](Magick::Image& i) { i.comment(longComment.toStdString()); }),
         FormatJpg, true},
        {"300 colours", Encoded(Colours(300), "BMP"), FormatBmp, true},
        {"257 colours", Encoded(Colours(257), "BMP"), FormatBmp, true},
        {"256 colours", Encoded(Colours(256), "BMP"), FormatBmp, false},
        {"200 colours", Encoded(Colours(200), "BMP"), FormatBmp, false},
        {"grey BMP, 256 levels", Encoded(Colours(256, true), "BMP"), FormatBmp, true},
        {"grey JPEG", Jpeg(noisyGrey), FormatJpg, true},
        {"grey JPEG at 300 per inch",
         Jpeg(noisyGrey, [](Magick::Image& i) { Density(i, 300, Magick::PixelsPerInchResolution); }),
         FormatJpg, true},
        {"grey JPEG of three components", Encoded(noisyGrey.convertToFormat(QImage::Format_RGB32), "JPG"),
         FormatJpg, true},
        {"grey JPEG with EXIF and a comment",
         WithSegments(Encoded(noisyGrey, "JPG"), Segment(0xE1, DescribedExif()) + Segment(0xFE, "grey")),
         FormatJpg, true},
        {"smooth grey JPEG",
         Encoded(Greys(200, 150, [](int x, int y) { return (x + y) * 255 / 350; }), "JPG"), FormatJpg, true},
        {"large noisy grey JPEG", Jpeg(NoisyPhoto(1999, 1501).convertToFormat(QImage::Format_Grayscale8)),
         FormatJpg, true},
        {"white grey JPEG (1 bit)", Encoded(Greys(40, 30, [](int, int) { return 255; }), "JPG"), FormatJpg,
         true},
        {"black and white (1 bit)", Encoded(ScatteredGreys(301, 203, 2, 255), "BMP"), FormatBmp, true},
        {"4 levels (2 bits)", Encoded(ScatteredGreys(299, 201, 4, 85), "BMP"), FormatBmp, true},
        {"16 levels (4 bits)", Encoded(ScatteredGreys(297, 199, 16, 17), "BMP"), FormatBmp, true},
        {"3 levels off the 4-bit ones", Encoded(ScatteredGreys(40, 30, 3, 100), "BMP"), FormatBmp, true},
        {"one level off the 4-bit ones, 1 x 1", Encoded(Greys(1, 1, [](int, int) { return 77; }), "BMP"),
         FormatBmp, true},
        {"grey 24-bit BMP",
         Encoded(ScatteredGreys(40, 30, 31, 8).convertToFormat(QImage::Format_RGB888), "BMP"), FormatBmp,
         true},
        {"grey with unused palette colours", Encoded(GreyWithUnusedColours(), "BMP"), FormatBmp, true},
        {"1 x 1", Encoded(NoisyPhoto(1, 1), "BMP"), FormatBmp, false},
        {"PNG with transparency", Encoded(translucent, "PNG"), FormatPng, false},
        {"BMP with transparency", Translucent("BMP"), FormatBmp, false},
        {"CMYK JPEG",
         Jpeg(NoisyPhoto(120, 90), [](Magick::Image& i) { i.colorSpace(Magick::CMYKColorspace); }), FormatJpg,
         false},
        {"opaque PNG", Encoded(NoisyPhoto(120, 90), "PNG"), FormatPng, false},
        {"32-bit BMP, opaque", Encoded(NoisyPhoto(120, 90).convertToFormat(QImage::Format_ARGB32), "BMP"),
         FormatBmp, true},
        {"large photo", Encoded(NoisyPhoto(2000, 1500), "BMP"), FormatBmp, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Magick's file is the reference for both paths and must exist.
        const QByteArray reference = MagickPng(c.source, c.format);
        ASSERT_FALSE(reference.isEmpty());
        // Whether the library wrote a file must match ours; when it did, the bytes must equal
        // Magick's.
        EXPECT_EQ(!OurPng(c.source, c.format).isEmpty(), c.ours);
        if (c.ours) {
            EXPECT_EQ(OurPng(c.source, c.format), reference);
        }
        // And through the conversion entry, whichever writer it takes.
        const QString source = Path("source.pic");
        const QString target = Path("target.png");
        WriteBytes(source, c.source);
        // The conversion entry must give the same bytes whichever writer it picks.
        ASSERT_TRUE(bridge->ImgToImg(source, target, c.format, FormatPng, 0));
        EXPECT_EQ(ReadBytes(target), reference);
        // Each case overwrites the same two files, so any third name is a temporary file left
        // behind.
        EXPECT_EQ(FolderEntries(), QStringList({"source.pic", "target.png"}));
    }
}

TEST_F(PngOutputTest, TargaWithAlphaGoesToMagick) {
    Magick::InitializeMagick(nullptr);
    Magick::Image image(Magick::Geometry(50, 40), Magick::Color("rgba(200,100,50,0.5)"));
    image.matte(true);
    Magick::Blob blob;
    image.write(&blob, "TGA");
    const QByteArray tga(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
    // Alpha in a TGA makes the library decline, yet the entry still writes Magick's file.
    EXPECT_TRUE(OurPng(tga, FormatTga).isEmpty());
    WriteBytes(Path("a.tga"), tga);
    ASSERT_TRUE(bridge->ImgToImg(Path("a.tga"), Path("a.png"), FormatTga, FormatPng, 0));
    EXPECT_EQ(ReadBytes(Path("a.png")), MagickPng(tga, FormatTga));
}

// Lanes write PNG at once, each with its own libpng state: the same file on every lane.
TEST_F(PngOutputTest, ThreadsWritingAtOnceGiveTheSameFile) {
    const QByteArray source = Jpeg(
        NoisyPhoto(400, 300), [](Magick::Image& i) { Density(i, 300, Magick::PixelsPerInchResolution); });
    const QByteArray reference = MagickPng(source, FormatJpg);
    // First shows that this picture goes to the library's own writer, so the threads exercise it
    // and not Magick.
    ASSERT_EQ(OurPng(source, FormatJpg), reference);
    WriteBytes(Path("photo.jpg"), source);
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    // int rather than bool, because vector<bool> packs its elements into shared words and
    // concurrent writes to different elements would then touch the same memory.
    std::vector<int> done(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // All threads read one source but write distinct targets.
            done[t] = bridge->ImgToImg(Path("photo.jpg"), Path(QString("out%1.png").arg(t)), FormatJpg,
                                       FormatPng, 0);
        });
    for (std::thread& thread : threads)
        thread.join();
    // Every thread's file must equal the one reference, and so be equal to one another.
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(done[t]);
        EXPECT_EQ(ReadBytes(Path(QString("out%1.png").arg(t))), reference) << t;
    }
}

} // namespace
} // namespace imgbridge::test
