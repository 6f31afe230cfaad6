/*
 * Checks Mix2, which converts one picture file into another and chooses the output type from the
 * source's contents and the destination's name. Each test saves the four-colour quarters picture
 * under a chosen name and format, runs Mix2, and then checks the output's leading bytes, its
 * pixels and what is left in the test folder. A source that is JPEG, or a destination ending in
 * .jpg in any letter case, gives JPEG. Otherwise the destination's extension decides, and a name
 * with no known extension gives no file at all.
 */
#include "PictureFiles.h"

#include "imgprc/BitMap.h"

#include <QFile>
#include <QImage>

namespace imgbridge::test {
namespace {

// Leading bytes that an output must start with to count as that type; the TIFF one is the
// little-endian form.
const QByteArray kJpeg("\xFF\xD8\xFF", 3);
const QByteArray kBmp("BM");
const QByteArray kPng("\x89PNG");
const QByteArray kTiff("II*\0", 4);

class Mix2Test : public LibraryTest {};

// The image tools pass one JPEG file twice, whatever its name.
TEST_F(Mix2Test, InPlaceJpegNamedBmpStaysJpeg) {
    const QString path = SaveQuarters("_temp123.bmp", "JPG");
    ASSERT_TRUE(bridge->Mix2(path, path));
    EXPECT_TRUE(ReadBytes(path).startsWith(kJpeg));
    EXPECT_TRUE(HasQuarters(QImage(path, "JPG")));
    // Working on the file in place must leave no other file beside it, hidden ones included.
    EXPECT_EQ(FolderEntries(), QStringList{"_temp123.bmp"});
}

// JPEG when the source is one or the destination ends in .jpg, else the destination's type.
TEST_F(Mix2Test, OutputTypeFollowsSourceOrDestinationName) {
    const struct {
        const char* source;
        const char* format;
        const char* destination;
        QByteArray signature;
    } cases[] = {
        {"picfetch.bmp", "BMP", "picfetch.jpg", kJpeg},
        {"a.bmp", "BMP", "b.JPG", kJpeg},
        {"a.png", "PNG", "b.jpg", kJpeg},
        {"a.jpg", "JPG", "b.png", kJpeg},
        {"a.jpg", "JPG", "MVa.jpg", kJpeg},
        {"a.bmp", "BMP", "MVa.bmp", kBmp},
        {"a.png", "PNG", "MVa.png", kPng},
        {"a.png", "PNG", "a.tif", kTiff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        const QString source = SaveQuarters(c.source, c.format);
        const QString destination = Path(c.destination);
        ASSERT_TRUE(bridge->Mix2(source, destination));
        const QByteArray bytes = ReadBytes(destination);
        EXPECT_TRUE(bytes.startsWith(c.signature));
        // Only PNG, BMP and JPEG outputs are decoded here and checked pixel by pixel.
        if (c.signature != kTiff) {
            EXPECT_TRUE(HasQuarters(QImage::fromData(bytes)));
        }
        // Removing the output means a later case that names the same file, such as b.jpg after
        // b.JPG, cannot pass on an earlier case's file.
        QFile::remove(destination);
    }
}

// printsheet loads its BMP copies with the image library's reader.
TEST_F(Mix2Test, BmpOutputIsThePlainBitmap) {
    const QString destination = Path("MVa.bmp");
    ASSERT_TRUE(bridge->Mix2(SaveQuarters("a.bmp", "PNG"), destination));
    imgprc::C24BitMap bitmap;
    ASSERT_TRUE(bitmap.Load(destination.toStdString()));
    EXPECT_EQ(bitmap.nWidth, 64);
    // A row is 64 × 3 = 192 bytes, already a multiple of four, so it has no padding: the 54-byte
    // header plus 48 such rows means 24 bits a pixel with nothing extra.
    EXPECT_EQ(ReadBytes(destination).size(), 54 + 64 * 3 * 48);
}

TEST_F(Mix2Test, DestinationOfNoKnownTypeGetsNothing) {
    const QString source = SaveQuarters("a.bmp", "BMP");
    // Only the .jpg spelling counts as JPEG, so b.jpeg fails like an unknown extension.
    for (const char* name : {"b.xyz", "b.gif", "noextension", "b.jpeg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(bridge->Mix2(source, Path(name)));
        EXPECT_FALSE(QFile::exists(Path(name)));
    }
}

} // namespace
} // namespace imgbridge::test
