#include "PictureFiles.h"

#include "extlib/imgbridge/tests/MagickLimits.h"

#include "imgprc/BitMap.h"
#include "imgprc/FileName.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>
#include <atomic>
#include <malloc.h>
#include <thread>
#include <vector>

namespace imgbridge::test {
namespace {

using namespace imgprc;

// Numbers stored in a file's header; 0 when the file is too short to hold them.
template <class T> T LittleEndianAt(const QByteArray& bytes, qsizetype at) {
    return bytes.size() >= at + qsizetype(sizeof(T)) ? qFromLittleEndian<T>(bytes.constData() + at) : T(0);
}
template <class T> T BigEndianAt(const QByteArray& bytes, qsizetype at) {
    return bytes.size() >= at + qsizetype(sizeof(T)) ? qFromBigEndian<T>(bytes.constData() + at) : T(0);
}
uint32_t LittleEndian32(const QByteArray& bytes, qsizetype at) {
    return LittleEndianAt<uint32_t>(bytes, at);
}
uint16_t LittleEndian16(const QByteArray& bytes, qsizetype at) {
    return LittleEndianAt<uint16_t>(bytes, at);
}

class ImgToImgTest : public LibraryTest {
protected:
    // Converts path (a picture of type) back to BMP and reads that with Qt.
    QImage BackThroughBmp(const QString& path, int type) {
        const QString back = Path("back.bmp");
        EXPECT_TRUE(bridge->ImgToImg(path, back, type, FormatBmp, 0)) << path.toStdString();
        return QImage(back, "BMP");
    }
};

TEST_F(ImgToImgTest, JpegBecomesThePlainBitmapTheImageLibraryReads) {
    const QString bmp = Path("photo_temp.BMP");
    ASSERT_TRUE(bridge->ImgToImg(SaveQuarters("photo.jpg", "JPG"), bmp, FormatJpg, FormatBmp, 0));

    const QByteArray bytes = ReadBytes(bmp);
    ASSERT_EQ(bytes.size(), 54 + 64 * 3 * 48);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(LittleEndian32(bytes, 2), 54u + 64 * 3 * 48); // bfSize
    EXPECT_EQ(LittleEndian32(bytes, 10), 54u);              // bfOffBits
    EXPECT_EQ(LittleEndian32(bytes, 14), 40u);              // biSize
    EXPECT_EQ(LittleEndian32(bytes, 22), 48u);              // biHeight: positive, bottom-up
    EXPECT_EQ(LittleEndian16(bytes, 28), 24);               // biBitCount
    EXPECT_EQ(LittleEndian32(bytes, 30), 0u);               // biCompression

    C24BitMap bitmap;
    ASSERT_TRUE(bitmap.Load(bmp.toStdString()));
    EXPECT_EQ(bitmap.nWidth, 64);
    EXPECT_EQ(bitmap.nHeight, 48);
    const Pixel topLeft = bitmap.GetPixel(16, 12); // blue, green, red
    EXPECT_GT(topLeft.c[2], 180);
    EXPECT_LT(topLeft.c[0], 80);
    EXPECT_TRUE(HasQuarters(QImage(bmp, "BMP")));
}

// Every target of the format conversion tool, from both photo types the tools keep; each
// output read back (by Qt where it reads the format, else after a conversion back to BMP).
TEST_F(ImgToImgTest, EveryTargetFromJpegAndBmpAndBackAgain) {
    struct Target {
        int type;
        const char* ext;
        QByteArray signature;
        const char* qtFormat;
    };
    const Target targets[] = {
        {FormatBmp, "bmp", "BM", "BMP"},
        {FormatJpg, "jpg", QByteArray("\xFF\xD8\xFF", 3), "JPG"},
        {FormatPng, "png", "\x89PNG", "PNG"},
        {FormatTif, "tif", QByteArray("II*\0", 4), nullptr},
        {FormatTga, "tga", QByteArray(), nullptr},
        {FormatPcx, "pcx", QByteArray("\x0A", 1), nullptr},
        {FormatRas, "ras", QByteArray("\x59\xA6\x6A\x95", 4), nullptr},
    };
    const struct {
        const char* name;
        const char* format;
        int type;
    } sources[] = {{"photo.jpg", "JPG", FormatJpg}, {"photo.bmp", "BMP", FormatBmp}};

    for (const auto& source : sources) {
        const QString sourcePath = SaveQuarters(source.name, source.format);
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(source.name) + " -> " + target.ext);
            const QString out = Path(QStringLiteral("out.") + target.ext);
            ASSERT_TRUE(bridge->ImgToImg(sourcePath, out, source.type, target.type, 90));
            const QByteArray bytes = ReadBytes(out);
            EXPECT_TRUE(bytes.startsWith(target.signature));
            if (target.qtFormat) {
                EXPECT_TRUE(HasQuarters(QImage(out, target.qtFormat)));
            }
            EXPECT_TRUE(HasQuarters(BackThroughBmp(out, target.type), 40));

            const QString asJpeg = Path("again.jpg");
            ASSERT_TRUE(bridge->ImgToImg(out, asJpeg, target.type, FormatJpg, 90));
            EXPECT_TRUE(HasQuarters(QImage(asJpeg, "JPG"), 40));
        }
    }
}

TEST_F(ImgToImgTest, HeadersOfTheFormatsQtDoesNotRead) {
    const QString source = SaveQuarters("photo.bmp", "BMP");
    ASSERT_TRUE(bridge->ImgToImg(source, Path("a.tga"), FormatBmp, FormatTga, 0));
    ASSERT_TRUE(bridge->ImgToImg(source, Path("a.pcx"), FormatBmp, FormatPcx, 0));
    ASSERT_TRUE(bridge->ImgToImg(source, Path("a.ras"), FormatBmp, FormatRas, 0));

    const QByteArray tga = ReadBytes(Path("a.tga"));
    ASSERT_GE(tga.size(), 18);
    EXPECT_TRUE(tga[2] == 2 || tga[2] == 10); // true colour, plain or run-length
    EXPECT_EQ(LittleEndian16(tga, 12), 64);
    EXPECT_EQ(LittleEndian16(tga, 14), 48);

    const QByteArray pcx = ReadBytes(Path("a.pcx"));
    EXPECT_EQ(LittleEndian16(pcx, 8) - LittleEndian16(pcx, 4) + 1, 64);
    EXPECT_EQ(LittleEndian16(pcx, 10) - LittleEndian16(pcx, 6) + 1, 48);

    const QByteArray ras = ReadBytes(Path("a.ras"));
    EXPECT_EQ(BigEndianAt<uint32_t>(ras, 4), 64u);
    EXPECT_EQ(BigEndianAt<uint32_t>(ras, 8), 48u);

    ASSERT_TRUE(bridge->ImgToImg(source, Path("a.tif"), FormatBmp, FormatTif, 1));
    const QString info = TiffInfo(Path("a.tif"));
    EXPECT_TRUE(info.contains("Image Width: 64 Image Length: 48")) << info.toStdString();
}

TEST_F(ImgToImgTest, JpegQualityComesFromTheOptionWithinOneToHundred) {
    const QString source = SaveQuarters("photo.bmp", "BMP");
    const struct {
        int option, quality;
    } cases[] = {{90, 90}, {80, 80}, {100, 100}, {1, 1}, {0, 1}, {-5, 1}, {250, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_TRUE(bridge->ImgToImg(source, Path("q.jpg"), FormatBmp, FormatJpg, c.option));
        EXPECT_EQ(JpegQuality(ReadBytes(Path("q.jpg"))), c.quality);
    }
}

TEST_F(ImgToImgTest, TiffCompressionFollowsTheOptionCode) {
    const QString source = SaveQuarters("photo.bmp", "BMP");
    const struct {
        int option;
        const char* scheme;
        const char* bits;
    } cases[] = {
        {1, "Compression Scheme: None", "Bits/Sample: 8"},
        {4, "Compression Scheme: CCITT Group 4", "Bits/Sample: 1"},
        {80 * 65536 + 7, "Compression Scheme: JPEG", "Bits/Sample: 8"},
        {32773, "Compression Scheme: PackBits", "Bits/Sample: 8"},
        {100, "Compression Scheme: None", "Bits/Sample: 8"},
        {0, "Compression Scheme: None", "Bits/Sample: 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const QString tif = Path("out.tif");
        ASSERT_TRUE(bridge->ImgToImg(source, tif, FormatBmp, FormatTif, c.option));
        const QString info = TiffInfo(tif);
        EXPECT_TRUE(info.contains(c.scheme)) << info.toStdString();
        EXPECT_TRUE(info.contains(c.bits)) << info.toStdString();
    }
}

// Fax compression thresholds: the red and blue quarters are dark (black), green and white light.
TEST_F(ImgToImgTest, FaxTiffIsBlackAndWhite) {
    ASSERT_TRUE(bridge->ImgToImg(SaveQuarters("photo.bmp", "BMP"), Path("fax.tif"), FormatBmp, FormatTif, 4));
    const QImage back = BackThroughBmp(Path("fax.tif"), FormatTif);
    ASSERT_EQ(back.size(), QSize(64, 48));
    EXPECT_EQ(back.pixel(16, 12), qRgb(0, 0, 0));
    EXPECT_EQ(back.pixel(16, 36), qRgb(0, 0, 0));
    EXPECT_EQ(back.pixel(48, 36), qRgb(255, 255, 255));
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 48; ++y) {
            const QRgb p = back.pixel(x, y);
            ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255));
        }
}

TEST_F(ImgToImgTest, JpegInTiffCarriesTheQualityOfTheUpperBits) {
    const QString source = SaveQuarters("photo.bmp", "BMP");
    for (int quality : {30, 80}) {
        SCOPED_TRACE(quality);
        const QString tif = Path("jpeg.tif");
        ASSERT_TRUE(bridge->ImgToImg(source, tif, FormatBmp, FormatTif, quality * 65536 + 7));
        EXPECT_EQ(TiffJpegQuality(tif), quality);
    }
}

// The chunk types of a PNG file in order.
QByteArrayList PngChunkTypes(const QByteArray& png) {
    QByteArrayList types;
    for (qsizetype at = 8; at + 12 <= png.size(); at += 12 + qsizetype(BigEndianAt<uint32_t>(png, at)))
        types.append(png.mid(at + 4, 4));
    return types;
}

// Every byte of an output is set by the conversion, none left from the memory it was written
// in: the same pictures converted while fresh memory holds one byte and then another (glibc's
// perturbation of what malloc hands out and takes back) give the same files, a JPEG-compressed
// TIFF included, whose tables end on an odd offset; and a PNG file carries no time of writing.
TEST_F(ImgToImgTest, OutputsAreTheSameBytesWhateverTheMemoryHeld) {
    const QStringList sources = {Path("photo.jpg"), Path("photo.bmp")};
    WriteBytes(sources[0], MagickJpeg(Photo(), [](Magick::Image&) {}));
    ASSERT_TRUE(Photo().save(sources[1], "BMP"));
    const struct {
        const char* name;
        ImageFormat format;
        int option;
    } targets[] = {
        {"jpeg.tif", FormatTif, 80 * 65536 + 7},
        {"packbits.tif", FormatTif, 32773},
        {"plain.tif", FormatTif, 1},
        {"fax.tif", FormatTif, 4},
        {"out.png", FormatPng, 0},
        {"out.tga", FormatTga, 0},
        {"out.pcx", FormatPcx, 0},
        {"out.ras", FormatRas, 0},
    };
    const auto convertAll = [&](int perturbation, const QString& folder) {
        EXPECT_TRUE(QDir().mkpath(folder));
        mallopt(M_PERTURB, perturbation);
        for (const QString& source : sources)
            for (const auto& target : targets)
                EXPECT_TRUE(bridge->ImgToImg(source,
                                             folder + QFileInfo(source).fileName() + "." + target.name,
                                             FormatJpg, target.format, target.option));
        mallopt(M_PERTURB, 0);
    };
    convertAll(0xA5, Path("a/"));
    convertAll(0x3C, Path("b/"));
    const QStringList outputs = QDir(Path("a")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(outputs.size(), sources.size() * qsizetype(std::size(targets)));
    EXPECT_EQ(QDir(Path("b")).entryList(QDir::Files, QDir::Name), outputs);
    for (const QString& name : outputs) {
        const QByteArray file = ReadBytes(Path("a/" + name));
        EXPECT_EQ(file, ReadBytes(Path("b/" + name))) << name.toStdString();
        if (name.endsWith(".png")) {
            const QByteArrayList types = PngChunkTypes(file);
            EXPECT_FALSE(types.contains("tIME")) << name.toStdString();
            EXPECT_FALSE(file.contains("date:")) << name.toStdString();
        }
    }
}

// The tools hand over type codes that do not match the file (a JPEG as BMP, a BMP picture in
// a file named .jpg); the content decides. Only TGA, which has no signature, needs its code.
TEST_F(ImgToImgTest, SourceIsRecognisedByContentNotByTheTypePassed) {
    const QString jpeg = SaveQuarters("photo.bmp", "JPG");
    ASSERT_TRUE(bridge->ImgToImg(jpeg, Path("a.bmp"), FormatBmp, FormatBmp, 0));
    EXPECT_TRUE(HasQuarters(QImage(Path("a.bmp"), "BMP"), 30));

    const QString png = SaveQuarters("photo.ras", "PNG");
    ASSERT_TRUE(bridge->ImgToImg(png, Path("b.bmp"), FormatRas, FormatBmp, 0));
    EXPECT_TRUE(HasQuarters(QImage(Path("b.bmp"), "BMP")));

    ASSERT_TRUE(bridge->ImgToImg(png, Path("photo.tga"), FormatPng, FormatTga, 0));
    EXPECT_TRUE(bridge->ImgToImg(Path("photo.tga"), Path("c.bmp"), FormatTga, FormatBmp, 0));
    EXPECT_FALSE(bridge->ImgToImg(Path("photo.tga"), Path("d.bmp"), FormatBmp, FormatBmp, 0));
    EXPECT_FALSE(QFile::exists(Path("d.bmp")));
}

TEST_F(ImgToImgTest, TransparentPartsComeOutWhite) {
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgb(30, 40, 210));
    ASSERT_TRUE(picture.save(Path("logo.png"), "PNG"));
    ASSERT_TRUE(bridge->ImgToImg(Path("logo.png"), Path("logo.bmp"), FormatPng, FormatBmp, 0));
    const QImage back(Path("logo.bmp"), "BMP");
    EXPECT_EQ(back.pixel(10, 24), qRgb(30, 40, 210));
    EXPECT_EQ(back.pixel(50, 24), qRgb(255, 255, 255));
}

TEST_F(ImgToImgTest, GifIsReadButNeverWritten) {
    const QString gif = zz::test::DataDir() + "/quarters.gif";
    ASSERT_TRUE(bridge->ImgToImg(gif, Path("a.bmp"), FormatGif, FormatBmp, 0));
    EXPECT_TRUE(HasQuarters(QImage(Path("a.bmp"), "BMP"), 8));
    for (int type : {int(FormatGif), int(FormatUnknown), 5, int(FormatNoMatch), -1, 1000}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(bridge->ImgToImg(gif, Path("out.x"), FormatGif, type, 0));
        EXPECT_FALSE(QFile::exists(Path("out.x")));
    }
}

// The contrast tool converts its working copy onto itself: a BMP picture under a .jpg name
// becomes a JPEG in the same file, with nothing else left in the folder.
TEST_F(ImgToImgTest, SourceAndDestinationMayBeOneFile) {
    const QString temp = SaveQuarters("_temp123.jpg", "BMP");
    ASSERT_TRUE(bridge->ImgToImg(temp, temp, FormatBmp, FormatJpg, 90));
    EXPECT_TRUE(ReadBytes(temp).startsWith("\xFF\xD8\xFF"));
    EXPECT_TRUE(HasQuarters(QImage(temp, "JPG")));
    EXPECT_EQ(FolderEntries(), QStringList{"_temp123.jpg"});
}

TEST_F(ImgToImgTest, ChineseFileNamesReachTheLibraryIntact) {
    const QString source = SaveQuarters(QStringLiteral("张三.jpg"), "JPG");
    const QString destination = Path(QStringLiteral("照片/张三.bmp"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("照片")));
    ASSERT_TRUE(bridge->ImgToImg(source, destination, FormatJpg, FormatBmp, 0));
    EXPECT_TRUE(HasQuarters(QImage(destination, "BMP")));
}

// A folder run's worker converts while the window converts its previews.
TEST_F(ImgToImgTest, ConversionsRunSideBySideOnSeveralThreads) {
    const QString source = SaveQuarters("photo.jpg", "JPG");
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker)
        workers.emplace_back([&, worker] {
            const Binding own({Entry::ImgToImg, Entry::Mix2});
            for (int round = 0; round < 5; ++round) {
                const QString bmp = Path(QStringLiteral("w%1-%2.bmp").arg(worker).arg(round));
                if (!own.ImgToImg(source, bmp, FormatJpg, FormatBmp, 0) || !own.Mix2(bmp, bmp + ".jpg"))
                    ++failures;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(HasQuarters(QImage(Path("w3-4.bmp.jpg"), "JPG"), 30));
}

// A picture whose pixel cache fits Magick's limits once but not twice is written all the same:
// the encoder works on the only reference to it instead of a copy that Magick would duplicate.
// The limits are lowered as a strict system policy lowers them, for a 1.2-megapixel picture
// standing in for the largest camera pictures under the real limits.
TEST_F(ImgToImgTest, APictureWhoseCacheFitsOnlyOnceIsWritten) {
    const QString source = Path("photo.jpg");
    QImage picture(1200, 1000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239));
    ASSERT_TRUE(picture.save(source, "JPG", 95));
    ASSERT_TRUE(
        bridge->ImgToImg(source, Path("started.png"), FormatJpg, FormatPng, 0)); // Magick's own limits first
    const imgbridge::test::LowerMagickLimits limits(1'000'000, 12'000'000);
    for (const auto& [format, name] :
         {std::pair{FormatPng, "photo.png"}, std::pair{FormatTif, "photo.tif"}}) {
        EXPECT_TRUE(bridge->ImgToImg(source, Path(name), FormatJpg, format, 1)) << name;
        EXPECT_EQ(BackThroughBmp(Path(name), format).size(), QSize(1200, 1000)) << name;
    }
}

// The format tool's round trip: to JPEG at 100, through Mix2, then to the target type.
TEST_F(ImgToImgTest, FormatToolRoundTripEndsInTheTargetType) {
    const QString source = SaveQuarters("photo.bmp", "BMP");
    const struct {
        int type;
        const char* name;
        QByteArray signature;
    } targets[] = {{FormatPng, "photo.PNG", "\x89PNG"},
                   {FormatTif, "photo.TIF", QByteArray("II*\0", 4)},
                   {FormatBmp, "photo2.BMP", "BM"}};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.name);
        const QString destination = Path(target.name);
        ASSERT_TRUE(bridge->ImgToImg(source, destination, FormatBmp, FormatJpg, 100));
        ASSERT_TRUE(bridge->Mix2(destination, destination));
        ASSERT_TRUE(bridge->ImgToImg(destination, destination, FormatJpg, target.type, 100));
        EXPECT_TRUE(ReadBytes(destination).startsWith(target.signature));
        EXPECT_TRUE(HasQuarters(BackThroughBmp(destination, target.type)));
    }
}

} // namespace
} // namespace imgbridge::test
