#include "PictureFiles.h"
#include "platform/picture/tests/DeclaredPictures.h"
#include "tests/harness/Memory.h"
#include "tests/harness/TemporaryFolder.h"

#include "imgprc/FileName.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <sys/resource.h>

namespace imgbridge::test {
namespace {

using namespace imgprc;

uint32_t Crc32(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian16(QByteArray& bytes, qsizetype at, uint16_t value) {
    qToBigEndian(value, bytes.data() + at);
}
void PutBigEndian32(QByteArray& bytes, qsizetype at, uint32_t value) {
    qToBigEndian(value, bytes.data() + at);
}

QByteArray HugeJpeg(QByteArray jpeg) {
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    PutBigEndian16(jpeg, sof + 5, 30000);
    PutBigEndian16(jpeg, sof + 7, 30000);
    return jpeg;
}

QByteArray HugePng(QByteArray png) {
    PutBigEndian32(png, 16, 30000);
    PutBigEndian32(png, 20, 30000);
    PutBigEndian32(png, 29, Crc32(png.mid(12, 17))); // IHDR's type and data
    return png;
}

class BadInputTest : public LibraryTest {
protected:
    const QByteArray oldContent = "the destination as it was";
};

// A whole picture, but wider than the library decodes.
QByteArray WidePng() {
    QImage wide(17000, 10, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    return buffer.data();
}

// Nothing is written for a source that is not a whole picture: an existing destination keeps
// its bytes and no temporary file stays behind.
TEST_F(BadInputTest, FailsWithAStatusAndLeavesTheDestinationUntouched) {
    const QByteArray jpeg = ReadBytes(SaveQuarters("good.jpg", "JPG"));
    // Cut or spoilt inside the coded data, where libjpeg only warns and would give the rest grey.
    const QByteArray photo = MagickJpeg(Photo(), [](Magick::Image&) {});
    const QByteArray progressive =
        MagickJpeg(Photo(), [](Magick::Image& picture) { picture.interlaceType(Magick::PlaneInterlace); });
    const QByteArray cmyk =
        MagickJpeg(Photo(), [](Magick::Image& picture) { picture.colorSpace(Magick::CMYKColorspace); });
    QByteArray corruptJpeg = photo;
    for (qsizetype i = photo.size() / 2; i < photo.size() - 2; i += 97)
        corruptJpeg[i] = char(corruptJpeg[i] ^ 0x55);
    const QByteArray png = ReadBytes(SaveQuarters("good.png", "PNG"));
    QByteArray badCrc = png;
    badCrc[20] = char(badCrc[20] ^ 0x01);
    QByteArray badOffset = ReadBytes(SaveQuarters("good.bmp", "BMP"));
    qToLittleEndian<uint32_t>(0x7FFFFFF0, badOffset.data() + 10);

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated.jpg", jpeg.left(jpeg.size() / 2)},
        {"headeronly.jpg", jpeg.left(200)},
        {"corrupt.jpg", corruptJpeg},
        {"truncated-photo.jpg", photo.left(photo.size() * 3 / 4)},
        {"truncated-progressive.jpg", progressive.left(progressive.size() * 3 / 4)},
        {"truncated-cmyk.jpg", cmyk.left(cmyk.size() * 3 / 4)},
        {"truncated.png", png.left(png.size() / 2)},
        {"badcrc.png", badCrc},
        {"badoffset.bmp", badOffset},
        {"empty.jpg", QByteArray()},
        {"text.jpg", "not a picture at all, just a line of text\n"},
        {"huge.bmp", zz::picture::test::DeclaredBmp(30000, 30000)},
        {"huge.jpg", HugeJpeg(jpeg)},
        {"huge.png", HugePng(png)},
        {"wide.png", WidePng()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = Path(c.name);
        WriteBytes(source, c.bytes);
        for (const char* out : {"out.bmp", "out.jpg"}) {
            WriteBytes(Path(out), oldContent);
            const QStringList before = FolderEntries();
            EXPECT_FALSE(
                bridge->ImgToImg(source, Path(out), FormatJpg, ExtToImageFormat(QString(out).mid(4)), 90));
            EXPECT_FALSE(bridge->Mix2(source, Path(out)));
            EXPECT_EQ(ReadBytes(Path(out)), oldContent);
            EXPECT_EQ(FolderEntries(), before);
        }
        EXPECT_FALSE(bridge->Mix2(source, source));
        EXPECT_EQ(ReadBytes(source), c.bytes);
    }
}

// A small TIFF declaring more pixels than the suite's limit is refused from its header, before
// a pixel is decoded: no cache file is made for it (the conversion runs in a child that may
// write no file above 64 MB, where a decode would take 968 MB of cache) and none is left.
TEST_F(BadInputTest, AHugeDeclaredTiffIsRefusedBeforeItIsDecoded) {
    const QString source = Path("huge.tif");
    WriteBytes(source, zz::picture::test::DeclaredTiff(11000, 11000));
    ASSERT_TRUE(TiffInfo(source).contains("Image Width: 11000 Image Length: 11000"));
    // The child runs this test again up to here, in a fresh folder of its own: it checks its own
    // folders and says by its exit code that nothing was converted or left behind.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto convertUnderAFileSizeLimit = [&] {
        QTemporaryDir cache;
        qputenv("MAGICK_TEMPORARY_PATH", QFile::encodeName(cache.path()));
        const rlimit fileSize{64 << 20, 64 << 20};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        const bool converted = bridge->ImgToImg(source, Path("out.bmp"), FormatTif, FormatBmp, 0) ||
                               bridge->ImgToImg(source, Path("out.jpg"), FormatTif, FormatJpg, 90) ||
                               bridge->Mix2(source, Path("out.png"));
        const bool clean = QDir(cache.path()).isEmpty() && FolderEntries() == QStringList{"huge.tif"};
        zz::test::ExitRemoving(converted ? 1 : clean ? 3 : 2, {dir.path(), cache.path()});
    };
    EXPECT_EXIT(convertUnderAFileSizeLimit(), ::testing::ExitedWithCode(3), "");
}

// A PNG file's chunks are held to the bytes that the file has: a chunk declaring more, or a
// compressed chunk unpacking to far more than any text or profile, is refused before the
// decoder allocates for it. Each conversion runs in a child whose peak memory it measures.
TEST_F(BadInputTest, APngDeclaringMoreThanItHoldsIsRefusedWithinBoundedMemory) {
    constexpr long long kBound = 64LL << 20;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"long-text-after-data.png", zz::picture::test::LongChunkPng(true)},
        {"long-text-before-data.png", zz::picture::test::LongChunkPng(false)},
        {"packed-text.png", zz::picture::test::PackedTextPng(256)},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = Path(c.name);
        WriteBytes(source, c.bytes);
        for (const char* out : {"out.bmp", "out.png"}) {
            const auto convertMeasured = [&] {
                const long long before = zz::test::ResetPeakMemory() ? zz::test::PeakMemoryBytes() : -1;
                const bool converted =
                    bridge->ImgToImg(source, Path(out), FormatPng, ExtToImageFormat(QString(out).mid(4)), 0);
                const long long growth = zz::test::PeakMemoryBytes() - before;
                zz::test::ExitRemoving(converted ? 1 : before < 0 || growth > kBound ? 2 : 3, {dir.path()});
            };
            EXPECT_EXIT(convertMeasured(), ::testing::ExitedWithCode(3), "") << out;
        }
    }
}

TEST_F(BadInputTest, PathsThatNameNoFileFail) {
    const QString good = SaveQuarters("good.jpg", "JPG");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_FALSE(bridge->ImgToImg(Path("missing.jpg"), Path("out.bmp"), FormatJpg, FormatBmp, 0));
    EXPECT_FALSE(bridge->ImgToImg(Path("folder"), Path("out.bmp"), FormatJpg, FormatBmp, 0));
    EXPECT_FALSE(bridge->ImgToImg(good, Path("folder"), FormatJpg, FormatBmp, 0));
    EXPECT_FALSE(bridge->ImgToImg(good, Path("no-such-folder/out.bmp"), FormatJpg, FormatBmp, 0));
    EXPECT_FALSE(bridge->Mix2(good, Path("folder/")));
    EXPECT_EQ(FolderEntries(), (QStringList{"folder", "good.jpg"}));
    EXPECT_TRUE(QDir(Path("folder")).isEmpty());
}

} // namespace
} // namespace imgbridge::test
