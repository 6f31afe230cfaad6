#include "platform/picture/PictureReader.h"

#include "platform/picture/PictureLimits.h"
#include "platform/picture/PngChunks.h"
#include "platform/picture/tests/DeclaredPictures.h"
#include "platform/text/Exception.h"
#include "tests/harness/Files.h"
#include "tests/harness/Memory.h"
#include "tests/harness/NoHang.h"
#include "tests/harness/TemporaryFolder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using zz::picture::ReadPicture;
using zz::picture::ReadPictureSize;
using zz::picture::test::DeclaredBmp;

namespace {

QByteArray PngOf(QSize size) {
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

TEST(PictureLimits, AcceptCameraPicturesAndRefuseBeyondOneLimit) {
    const struct {
        long long width, height;
        bool allowed;
    } cases[] = {
        {9504, 6336, true},  // a 61-megapixel camera
        {8192, 8192, true},  // the limit itself
        {16384, 4096, true}, // a panorama of the longest side
        {8000, 8000, true},  {8193, 8192, false}, {11000, 11000, false},
        {16385, 10, false},  {0, 10, false},      {10, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zz::picture::SizeAllowed(c.width, c.height), c.allowed) << c.width << "x" << c.height;
}

// The header is read first: a file declaring more pixels than the limit is refused by name
// before decoding, whatever its format; one within the limit is read.
TEST(PictureReader, RefusesByTheHeaderBeforeDecoding) {
    QTemporaryDir dir;
    const QString small = dir.filePath("small.png");
    zz::test::WriteBytes(small, PngOf({30, 20}));
    EXPECT_EQ(ReadPicture(small).size(), QSize(30, 20));
    EXPECT_EQ(ReadPictureSize(small), QSize(30, 20));

    const QString huge = dir.filePath("huge.bmp");
    zz::test::WriteBytes(huge, DeclaredBmp(11000, 11000));
    try {
        ReadPicture(huge, "BMP");
        ADD_FAILURE() << "a picture above the limit was read";
    } catch (const zz::Exception& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("图片“%1”太大（11000×11000 像素），超过了 6710 万像素的上限。").arg(huge));
    }
    EXPECT_THROW(ReadPictureSize(huge), zz::Exception);
    EXPECT_THROW(ReadPicture(DeclaredBmp(11000, 11000), "BMP", QStringLiteral("相片")), zz::Exception);
    EXPECT_THROW(ReadPicture(QByteArray("not a picture"), nullptr, QStringLiteral("相片")), zz::Exception);
}

// A BMP stored top-down declares a negative height, which Qt hands on as it is: the picture is
// as tall as its magnitude, held to the limit and told as such.
TEST(PictureReader, HoldsTopDownBmpsToTheLimitByTheirHeight) {
    QTemporaryDir dir;
    const QString small = dir.filePath("top-down.bmp");
    zz::test::WriteBytes(small, DeclaredBmp(4, -3));
    EXPECT_EQ(ReadPictureSize(small), QSize(4, 3));
    EXPECT_EQ(ReadPicture(small).size(), QSize(4, 3));

    const QString tall = dir.filePath("tall.bmp");
    zz::test::WriteBytes(tall, DeclaredBmp(40, -20000));
    for (const auto& read : {std::function<void()>([&] { ReadPicture(tall); }),
                             std::function<void()>([&] { ReadPictureSize(tall); })}) {
        try {
            read();
            ADD_FAILURE() << "a picture above the limit was read";
        } catch (const zz::Exception& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("图片“%1”太大（40×20000 像素），超过了 6710 万像素的上限。").arg(tall));
        }
    }
    EXPECT_THROW(ReadPicture(DeclaredBmp(40, -20000), "BMP", QStringLiteral("相片")), zz::Exception);
}

// Qt's GIF reader declares the first frame's size and decodes the whole screen the file
// declares: the decoded picture is held to the limit too.
TEST(PictureReader, HoldsWhatADecoderMadeToTheLimit) {
    QByteArray gif("GIF89a\x40\x00\x20\x4e\x80\x00\x00\xff\xff\xff\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00"
                   "\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                   35); // a 1 x 1 frame on a 64 x 20000 screen
    try {
        ReadPicture(gif, nullptr, QStringLiteral("相片"));
        ADD_FAILURE() << "a picture above the limit was read";
    } catch (const zz::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("相片太大（64×20000 像素），超过了 6710 万像素的上限。"));
    }
    gif[8] = 20; // a 64 x 20 screen
    gif[9] = 0;
    EXPECT_EQ(ReadPicture(gif, nullptr, QStringLiteral("相片")).size(), QSize(64, 20));
}

// A FIFO, a device or a folder named like a picture is refused at once, never read.
TEST(PictureReader, ReadsOnlyRegularFiles) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.png")));
    for (const char* name : {"pipe.png", "zero.png", "missing.png"})
        zz::test::ReturnsWithoutBlocking(
            [&] {
                EXPECT_THROW(ReadPicture(dir.filePath(name)), zz::Exception) << name;
                EXPECT_THROW(ReadPictureSize(dir.filePath(name)), zz::Exception) << name;
            },
            [&] {
                const int fd = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    close(fd);
            });
}

// Whole PNG files pass, with text and a compressed text of a mebibyte; a file cut anywhere, a
// chunk longer than the bytes left, or compressed chunks unpacking to more than the bound do not.
// Bytes that are no PNG are not this check's to judge.
TEST(PngChunks, EveryChunkLiesWithinTheFile) {
    QImage picture(30, 20, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    picture.setText("Comment", "证照");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QByteArray whole = buffer.data();
    const struct {
        const char* name;
        QByteArray bytes;
        bool fits;
    } cases[] = {
        {"whole", whole, true},
        {"packed text of 1 MiB", zz::picture::test::PackedTextPng(1), true},
        {"bytes after the end", whole + "trailing", true},
        {"not a PNG", QByteArray("BM and so on"), true},
        {"cut by a byte", whole.chopped(1), false},
        {"cut before the end chunk", whole.chopped(12), false},
        {"signature alone", whole.left(8), false},
        {"long text after the data", zz::picture::test::LongChunkPng(true), false},
        {"long text before the data", zz::picture::test::LongChunkPng(false), false},
        {"packed text of 17 MiB", zz::picture::test::PackedTextPng(17), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zz::picture::PngChunksFit(std::string_view(c.bytes.constData(), size_t(c.bytes.size()))),
                  c.fits)
            << c.name;
}

// A PNG file cut short in a chunk that declares 1.8 GB is refused, as a file or as bytes, before
// Qt's reader allocates for the chunk: each read runs in a child whose peak memory it measures.
TEST(PictureReader, RefusesAPngDeclaringMoreThanItHoldsWithinBoundedMemory) {
    constexpr long long kBound = 64LL << 20;
    QTemporaryDir dir;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool afterData : {true, false}) {
        const QByteArray bytes = zz::picture::test::LongChunkPng(afterData);
        const QString path = dir.filePath("long.png");
        zz::test::WriteBytes(path, bytes);
        const std::function<void()> reads[] = {
            [&] { ReadPicture(path); },
            [&] { ReadPictureSize(path); },
            [&] { ReadPicture(bytes, "PNG", QStringLiteral("相片")); },
        };
        for (const auto& read : reads) {
            const auto readMeasured = [&] {
                const long long before = zz::test::ResetPeakMemory() ? zz::test::PeakMemoryBytes() : -1;
                bool refused = false;
                try {
                    read();
                } catch (const zz::Exception&) {
                    refused = true;
                }
                const long long growth = zz::test::PeakMemoryBytes() - before;
                zz::test::ExitRemoving(!refused ? 1 : before < 0 || growth > kBound ? 2 : 3, {dir.path()});
            };
            EXPECT_EXIT(readMeasured(), ::testing::ExitedWithCode(3), "") << afterData;
        }
    }
}
