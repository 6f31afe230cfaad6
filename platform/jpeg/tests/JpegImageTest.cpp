#include "platform/jpeg/JpegImage.h"
#include "platform/jpeg/JpegToBmp.h"

#include "platform/text/Exception.h"
#include "tests/harness/Memory.h"
#include "tests/harness/NoHang.h"
#include "tests/harness/TemporaryFolder.h"
#include "tests/harness/TestMain.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>

namespace {

using zz::jpeg::TJPEGImage;

// Smooth colour ramps survive JPEG within a few levels; sharp edges would not.
QImage Ramps(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

int LargestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class JpegImageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QString SaveRamps(const char* name, int quality) const {
        TJPEGImage jpeg;
        jpeg.Assign(Ramps(120, 90));
        jpeg.SetCompressionQuality(quality);
        jpeg.SaveToFile(Path(name));
        return Path(name);
    }
};

TEST_F(JpegImageTest, SavedFileIsAJpegThatAnotherReaderDecodes) {
    const QString path = SaveRamps("a.jpg", 95);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3) == QByteArray("\xFF\xD8\xFF", 3));
    QImage other;
    ASSERT_TRUE(other.load(path, "JPEG"));
    EXPECT_EQ(other.size(), QSize(120, 90));
    EXPECT_LE(LargestDifference(other, Ramps(120, 90)), 8);
}

TEST_F(JpegImageTest, RoundTripKeepsSizeAndColours) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(SaveRamps("a.jpg", 95));
    EXPECT_EQ(jpeg.Width(), 120);
    EXPECT_EQ(jpeg.Height(), 90);
    EXPECT_LE(LargestDifference(jpeg.Bitmap(), Ramps(120, 90)), 8);
}

TEST_F(JpegImageTest, QualityIsClampedAndShowsInFileSize) {
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(0);
    EXPECT_EQ(jpeg.CompressionQuality(), 1);
    jpeg.SetCompressionQuality(250);
    EXPECT_EQ(jpeg.CompressionQuality(), 100);
    EXPECT_LT(QFile(SaveRamps("low.jpg", 10)).size(), QFile(SaveRamps("high.jpg", 100)).size());
}

TEST_F(JpegImageTest, GreyJpegLoadsAsColourBitmap) {
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(200);
    ASSERT_TRUE(grey.save(Path("grey.jpg"), "JPEG", 95));
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Path("grey.jpg"));
    EXPECT_EQ(jpeg.Bitmap().format(), QImage::Format_RGB888);
    EXPECT_NEAR(qRed(jpeg.Bitmap().pixel(20, 15)), 200, 2);
    EXPECT_NEAR(qBlue(jpeg.Bitmap().pixel(20, 15)), 200, 2);
}

TEST_F(JpegImageTest, BadInputRaisesInsteadOfEndingTheProcess) {
    QFile good(SaveRamps("good.jpg", 90));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QByteArray corrupt = bytes;
    for (qsizetype i = 200; i < corrupt.size() - 2; i += 7)
        corrupt[i] = char(0xFF);

    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"truncated.jpg", bytes.left(bytes.size() / 2)},
        {"corrupt.jpg", corrupt},
        {"empty.jpg", QByteArray()},
        {"text.jpg", QByteArray("just some text, not a picture\n")},
        {"header-only.jpg", bytes.left(20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path(c.name), c.content);
        TJPEGImage jpeg;
        EXPECT_THROW(jpeg.LoadFromFile(Path(c.name)), zz::Exception);
    }
    TJPEGImage jpeg;
    EXPECT_THROW(jpeg.LoadFromFile(Path("missing.jpg")), zz::Exception);
}

// Only a regular file within the size of the largest picture is read (a FIFO would block, a
// link to /dev/zero or a sparse file would fill memory), and a header declaring more pixels
// than the suite's limit is refused by name before any pixel memory is taken.
TEST_F(JpegImageTest, OnlyRegularFilesAndPicturesWithinTheLimitsAreRead) {
    const QString fifo = Path("pipe.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.jpg")));
    QFile sparse(Path("huge.jpg"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(2) * 1024 * 1024 * 1024));
    sparse.close();
    for (const char* name : {"pipe.jpg", "zero.jpg", "huge.jpg"})
        zz::test::ReturnsWithoutBlocking(
            [&] {
                TJPEGImage jpeg;
                EXPECT_THROW(jpeg.LoadFromFile(Path(name)), zz::Exception) << name;
            },
            [&] {
                const int fd = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    close(fd);
            });

    // 9000 x 8000 declared in the frame header of a small file: 72 megapixels.
    QFile good(SaveRamps("good.jpg", 90));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray declared = good.readAll();
    const qsizetype frame = declared.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    qToBigEndian<quint16>(8000, declared.data() + frame + 5);
    qToBigEndian<quint16>(9000, declared.data() + frame + 7);
    WriteBytes(Path("declared.jpg"), declared);
    TJPEGImage jpeg;
    try {
        jpeg.LoadFromFile(Path("declared.jpg"));
        ADD_FAILURE() << "a picture above the limit was decoded";
    } catch (const zz::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("JPEG 图片“%1”太大（9000×8000 像素），超过了 6710 万像素的上限。")
                      .arg(Path("declared.jpg")));
    }
}

// Padding before the end marker, as some cameras write it, loses no picture data.
TEST_F(JpegImageTest, PaddingBeforeTheEndMarkerStillLoads) {
    QFile file(SaveRamps("a.jpg", 90));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.endsWith("\xFF\xD9"));
    bytes.insert(bytes.size() - 2, QByteArray(3, '\0'));
    WriteBytes(Path("padded.jpg"), bytes);
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Path("padded.jpg"));
    EXPECT_EQ(jpeg.Width(), 120);
}

TEST_F(JpegImageTest, UnwritableDestinationRaisesAndEmptyPictureIsRefused) {
    TJPEGImage jpeg;
    EXPECT_THROW(jpeg.SaveToFile(Path("a.jpg")), zz::Exception);
    jpeg.Assign(Ramps(10, 10));
    EXPECT_THROW(jpeg.SaveToFile(Path("no-such-folder/a.jpg")), zz::Exception);
}

TEST_F(JpegImageTest, SavingReplacesAnExistingFile) {
    WriteBytes(Path("a.jpg"), QByteArray(100000, 'x'));
    SaveRamps("a.jpg", 50);
    TJPEGImage jpeg;
    jpeg.LoadFromFile(Path("a.jpg"));
    EXPECT_EQ(jpeg.Width(), 120);
}

} // namespace

namespace {

// What ImageMagick's convert writes on standard output for arguments; empty when it fails.
QByteArray Convert(const QStringList& arguments) {
    QProcess convert;
    convert.start("convert", arguments);
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
        return {};
    return convert.readAllStandardOutput();
}

// ImageMagick's own rendering of the picture file at path, in sRGB.
QImage RenderedByMagick(const QString& path) {
    return QImage::fromData(Convert({path, "-colorspace", "sRGB", "ppm:-"}), "PPM");
}

// A JPEG file holding ink (four channels a pixel, 0 for no ink) as Adobe's tools store it:
// inverted, under an Adobe marker, without the YCCK transform.
QByteArray PlainCmykJpeg(const QByteArray& ink, int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_CMYK);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 4);
    while (info.next_scanline < info.image_height) {
        const auto* stored =
            reinterpret_cast<const unsigned char*>(ink.constData()) + row.size() * info.next_scanline;
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(255 - stored[i]);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray file(reinterpret_cast<const char*>(buffer), qsizetype(size));
    free(buffer);
    return file;
}

} // namespace

// Print-shop and scanner JPEGs hold ink, in Adobe's inverted CMYK or YCCK (which is what
// ImageMagick writes for "-colorspace CMYK"): the JPEG class decodes them to the colours that
// ImageMagick itself renders, from a file, from bytes and through the conversion to BMP.
TEST_F(JpegImageTest, CmykAndYcckPicturesDecodeToTheColoursMagickShows) {
    const QImage ramps = Ramps(120, 90);
    ASSERT_TRUE(ramps.save(Path("ramps.png"), "PNG"));
    const QByteArray ycck = Convert({Path("ramps.png"), "-colorspace", "CMYK", "-quality", "95", "jpg:-"});
    ASSERT_FALSE(ycck.isEmpty());
    const QByteArray ink = Convert({Path("ramps.png"), "-colorspace", "CMYK", "-depth", "8", "cmyk:-"});
    ASSERT_EQ(ink.size(), 120 * 90 * 4);
    const struct {
        const char* name;
        QByteArray bytes;
        int transform; // the Adobe marker's colour transform: 2 for YCCK, 0 for CMYK
    } cases[] = {
        {"ycck.jpg", ycck, 2},
        {"cmyk.jpg", PlainCmykJpeg(ink, 120, 90), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype adobe = c.bytes.indexOf("Adobe");
        ASSERT_GT(adobe, 0);
        ASSERT_EQ(int(c.bytes[adobe + 11]), c.transform);
        WriteBytes(Path(c.name), c.bytes);
        const QImage reference = RenderedByMagick(Path(c.name));
        ASSERT_EQ(reference.size(), QSize(120, 90));
        EXPECT_LE(LargestDifference(reference, ramps), 12); // the fixture holds the picture

        TJPEGImage fromFile, fromBytes;
        fromFile.LoadFromFile(Path(c.name));
        fromBytes.LoadFromBytes(c.bytes);
        zz::jpeg::JpegFileToBmpFile(Path(c.name), Path("out.bmp"));
        const QImage bmp(Path("out.bmp"), "BMP");
        for (const QImage& decoded : {fromFile.Bitmap(), fromBytes.Bitmap(), bmp}) {
            ASSERT_EQ(decoded.size(), reference.size());
            EXPECT_LE(LargestDifference(decoded, reference), 2);
        }
    }
}

// A photo read through the JPEG class takes memory by its file, not by the largest picture file
// allowed (256 MiB): with the address space limited to 128 MiB beyond what the process maps, a
// photo loads from its file and becomes a BMP file.
TEST_F(JpegImageTest, PhotosReadWithinAnAddressSpaceFarBelowTheFileLimit) {
    const QString photo = SaveRamps("photo.jpg", 90);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto readLimited = [&] {
        if (!zz::test::LimitAddressSpace(128LL << 20))
            zz::test::ExitRemoving(4, {dir.path()});
        try {
            TJPEGImage jpeg;
            jpeg.LoadFromFile(photo);
            zz::jpeg::JpegFileToBmpFile(photo, Path("photo.bmp"));
            const bool read = jpeg.Width() == 120 && QImage(Path("photo.bmp"), "BMP").width() == 120;
            zz::test::ExitRemoving(read ? 3 : 2, {dir.path()});
        } catch (...) {
            zz::test::ExitRemoving(1, {dir.path()});
        }
    };
    EXPECT_EXIT(readLimited(), ::testing::ExitedWithCode(3), "");
}
