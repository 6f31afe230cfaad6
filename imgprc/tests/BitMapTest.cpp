/*
 * Checks the two bitmap classes and the binary-file helpers against hand-made bytes and an
 * independent reader. k3x2File is the byte-exact reference: Fill3x2 and Expect3x2Pixels write and
 * check the same per-pixel formula that the file holds, so a save is compared with it whole and a
 * load is checked pixel by pixel. LayoutOf and RowsAt rebuild pixel rows from file bytes in memory
 * through Bmp24LayoutOf, which holds that path to the same rules as Load. QImage reads saved files
 * as a second opinion on the format.
 */
#include "imgprc/BitMap.h"
#include "imgprc/BinFile.h"
#include "imgprc/tests/TestFiles.h"
#include "platform/fs/ReplaceFile.h"
#include "tests/harness/NoHang.h"

#include <QDir>
#include <QImage>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace imgprc;
using namespace imgprc::test;

namespace {

// A 3 x 2 24-bit file as Save writes it: top row (1,2,3) (4,5,6) (7,8,9), bottom row
// (11,12,13) (14,15,16) (17,18,19), channels in storage order, rows padded to 12 bytes.
const Bytes k3x2File = {'B', 'M', 78, 0,  0,    0,    0,  0,  0,    0,    54, 0, 0, 0, // file header
                        40,  0,   0,  0,  3,    0,    0,  0,  2,    0,    0,  0, 1, 0,
                        24,  0,   0,  0,  0,    0, // size, width, height, planes, bits, compression
                        0,   0,   0,  0,  0x12, 0x0B, 0,  0,  0x12, 0x0B, 0,  0, 0, 0,
                        0,   0,   0,  0,  0,    0, // image size, 2834 ppm twice, colours
                        11,  12,  13, 14, 15,   16,   17, 18, 19,   0,    0,  0, // bottom row first
                        1,   2,   3,  4,  5,    6,    7,  8,  9,    0,    0,  0};

// Arguments go in storage order blue, green, red: the QImage checks compare with qRgb(c[2], c[1],
// c[0]), so c[0] is blue.
Pixel Px(int b, int g, int r) {
    return Pixel{{uint8_t(b), uint8_t(g), uint8_t(r)}};
}

// Channels are 10y + 3x + 1, + 2 and + 3, the values k3x2File holds; e.g. (2, 1), the last pixel
// of the bottom row, gets 17, 18, 19. An ASSERT here returns only from this helper, and the
// calling test carries on with the failure recorded.
void Fill3x2(C24BitMap& picture) {
    ASSERT_TRUE(picture.Create(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.SetPixel(x, y, Px(10 * y + 3 * x + 1, 10 * y + 3 * x + 2, 10 * y + 3 * x + 3));
}

// The size is asserted first, so a picture of another shape is reported rather than read pixel by
// pixel.
void Expect3x2Pixels(const C24BitMap& picture) {
    ASSERT_EQ(picture.nWidth, 3);
    ASSERT_EQ(picture.nHeight, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(picture.GetPixel(x, y), Px(10 * y + 3 * x + 1, 10 * y + 3 * x + 2, 10 * y + 3 * x + 3))
                << x << "," << y;
}

// The layout that Bmp24LayoutOf gives for a whole file's bytes.
std::optional<Bmp24Layout> LayoutOf(const Bytes& file) {
    // The headers are copied out with memcpy rather than cast from the byte buffer. Bytes too few
    // for both headers give nullopt before Bmp24LayoutOf sees them, and the whole file size is
    // passed along as well.
    BITMAPFILEHEADER fileHead{};
    BITMAPINFOHEADER infoHead{};
    if (file.size() < sizeof fileHead + sizeof infoHead)
        return std::nullopt;
    std::memcpy(&fileHead, file.data(), sizeof fileHead);
    std::memcpy(&infoHead, file.data() + sizeof fileHead, sizeof infoHead);
    return Bmp24LayoutOf(fileHead, infoHead, static_cast<int64_t>(file.size()));
}

// The pixel rows that layout locates in file, bottom row first as a picture holds them.
Bytes RowsAt(const Bytes& file, const Bmp24Layout& layout) {
    // Rows are gathered in buffer order: for a top-down file the stored row height - 1 - row is
    // taken, so with height 2 the first row gathered is the one stored second. Each row is
    // lineBytes long, padding included, so the result compares directly with pBits.
    Bytes rows;
    for (int32_t row = 0; row < layout.height; ++row) {
        const int32_t stored = layout.topDown ? layout.height - 1 - row : row;
        const auto start = file.begin() + layout.pixelsStart + int64_t{layout.lineBytes} * stored;
        rows.insert(rows.end(), start, start + layout.lineBytes);
    }
    return rows;
}

// The two header structs are laid end to end as raw bytes, to be compared with the first 54 bytes
// of a file.
Bytes HeaderBytes(const std::pair<BITMAPFILEHEADER, BITMAPINFOHEADER>& headers) {
    Bytes bytes(sizeof headers.first + sizeof headers.second);
    std::memcpy(bytes.data(), &headers.first, sizeof headers.first);
    std::memcpy(bytes.data() + sizeof headers.first, &headers.second, sizeof headers.second);
    return bytes;
}

// A pattern that differs in every channel of neighbouring pixels.
Pixel Pattern(int x, int y) {
    // Masking keeps each channel in 0..255 for any x and y; e.g. (9, 0) gives 63, 9, 3 and (0, 9)
    // gives 9, 45, 3.
    return Px((x * 7 + y) & 255, (x + y * 5) & 255, (x * y + 3) & 255);
}

} // namespace

// Rows round up to whole 4-byte words: 3 colour pixels take 9 bytes, padded to 12, and 5 grey
// pixels take 5, padded to 8. A new grey picture carries the ramp palette, entry i being grey i.
// Each refused size (zero, negative, one side too wide, or an area too large) leaves the picture
// empty with width 0.
TEST(BitMap, CreateSizesRowsToWholeWords) {
    C24BitMap colour;
    ASSERT_TRUE(colour.Create(3, 2));
    EXPECT_EQ(colour.nLineBytes, 12);
    C256BitMap grey;
    ASSERT_TRUE(grey.Create(5, 1));
    EXPECT_EQ(grey.nLineBytes, 8);
    EXPECT_EQ(grey.Palette[200].rgbBlue, 200);
    EXPECT_EQ(grey.Palette[200].rgbRed, 200);

    for (const auto& [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {5, -2}, {70000, 1}, {60000, 60000}}) {
        EXPECT_FALSE(colour.Create(w, h)) << w << "x" << h;
        EXPECT_TRUE(colour.IsEmpty());
        EXPECT_EQ(colour.nWidth, 0);
    }
}

TEST(BitMap, PixelsAreStoredBottomUpAndAddressedWithClamping) {
    C24BitMap picture;
    ASSERT_TRUE(picture.Create(10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.SetPixel(x, y, Pattern(x, y));
    // Pixels are stored bottom up, so row y = 0 starts in the last buffer row, 9 * nLineBytes in.
    EXPECT_EQ(picture.PixelAddress(0, 0), picture.pBits.get() + picture.nLineBytes * 9);
    // Out-of-range coordinates clamp to the nearest edge: (-5, 1000) reads (0, 9) and (1000, -5)
    // reads (9, 0).
    EXPECT_EQ(picture.GetPixel(-5, 1000), Pattern(0, 9));
    EXPECT_EQ(picture.GetPixel(1000, -5), Pattern(9, 0));

    // The grey picture follows the same rules: (2, 0) lands in buffer row 3 of 4, and (9, -9)
    // clamps back to it.
    C256BitMap grey;
    ASSERT_TRUE(grey.Create(3, 4));
    grey.SetPixel(2, 0, 77);
    EXPECT_EQ(grey.pBits[grey.nLineBytes * 3 + 2], 77);
    EXPECT_EQ(grey.GetPixel(9, -9), 77);

    // On an empty picture SetPixel has no visible effect and GetPixel gives black.
    C24BitMap empty;
    empty.SetPixel(0, 0, Px(1, 2, 3));
    EXPECT_EQ(empty.GetPixel(0, 0), Px(0, 0, 0));
}

// The saved bytes must match k3x2File exactly, header and padding included; loading the file back
// must then give the pixels Fill3x2 wrote.
TEST(BitMap, SaveWritesTheBmpLayoutByteForByte) {
    TempFolder folder;
    C24BitMap picture;
    Fill3x2(picture);
    ASSERT_TRUE(picture.Save(folder.File("a.bmp")));
    EXPECT_EQ(ReadFileBytes(folder.File("a.bmp")), k3x2File);
    // Writers that hold their pixels elsewhere put the same headers in front of them.
    EXPECT_EQ(HeaderBytes(Bmp24FileHeaders(3, 2)), Bytes(k3x2File.begin(), k3x2File.begin() + 54));

    C24BitMap loaded;
    ASSERT_TRUE(loaded.Load(folder.File("a.bmp")));
    Expect3x2Pixels(loaded);
}

TEST(BitMap, SavedPicturesReadBackInAnotherReader) {
    TempFolder folder;
    const std::string path = folder.File("big.bmp");
    // The path first holds 400000 bytes, so a save that only overwrote in place would leave a tail
    // behind.
    WriteFileBytes(path, Bytes(400000, 0xEE));
    C24BitMap picture;
    ASSERT_TRUE(picture.Create(200, 270));
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 200; ++x)
            picture.SetPixel(x, y, Pattern(x, y));
    ASSERT_TRUE(picture.Save(path));
    const Bytes bytes = ReadFileBytes(path);
    // 200 pixels take 600 bytes, already a multiple of 4, so the file is 54 + 600 * 270 = 162054
    // bytes, and the size field at offset 2 must say so.
    EXPECT_EQ(bytes.size(), 162054u);
    EXPECT_EQ(Le32(bytes, 2), 162054u);

    // QImage decodes the file on its own; its qRgb takes red first, so the stored blue, green, red
    // order is reversed for the comparison.
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(200, 270));
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 200; ++x) {
            const Pixel p = Pattern(x, y);
            ASSERT_EQ(image.pixel(x, y), qRgb(p.c[2], p.c[1], p.c[0])) << x << "," << y;
        }

    int32_t width = 0;
    int32_t height = 0;
    // GetBmpSize must report the dimensions of the picture just saved.
    ASSERT_TRUE(GetBmpSize(path, width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 270);
}

// A grey file is 54 header bytes plus a 256-entry palette of 4 bytes, 1078 in all, which is also
// the pixel offset at 10; 5 pixels pad to 8 bytes, times 3 rows. Byte 28 is the bit count, offset
// 38 the resolution (0 here), and 46 and 50 the two colour counts. Palette entry i must read
// little-endian as blue, green and red all i, e.g. entry 2 as 0x020202.
TEST(BitMap, GreyPictureSavesWithItsRampPalette) {
    TempFolder folder;
    C256BitMap grey;
    ASSERT_TRUE(grey.Create(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            grey.SetPixel(x, y, static_cast<uint8_t>(50 * x + y));
    ASSERT_TRUE(grey.Save(folder.File("g.bmp")));
    const Bytes bytes = ReadFileBytes(folder.File("g.bmp"));
    ASSERT_EQ(bytes.size(), 1078u + 8 * 3);
    EXPECT_EQ(Le32(bytes, 2), bytes.size());
    EXPECT_EQ(Le32(bytes, 10), 1078u);
    EXPECT_EQ(bytes[28], 8);
    EXPECT_EQ(Le32(bytes, 38), 0u); // no resolution
    EXPECT_EQ(Le32(bytes, 46), 256u);
    EXPECT_EQ(Le32(bytes, 50), 256u);
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(Le32(bytes, 54 + 4 * i), i | i << 8 | i << 16) << i;

    // QImage maps each index through the palette, so qGray of the decoded pixel gives back the
    // stored level 50x + y.
    const QImage image(QString::fromStdString(folder.File("g.bmp")));
    ASSERT_EQ(image.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(qGray(image.pixel(x, y)), 50 * x + y);
}

TEST(BitMap, SaveReplacesALongerFileAndReportsFailure) {
    TempFolder folder;
    const std::string path = folder.File("a.bmp");
    // A 5000-byte file at the path must come back as exactly the 78 bytes of k3x2File, so nothing
    // of the old tail survives.
    WriteFileBytes(path, Bytes(5000, 1));
    C24BitMap picture;
    Fill3x2(picture);
    ASSERT_TRUE(picture.Save(path));
    EXPECT_EQ(ReadFileBytes(path), k3x2File);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The umask can only be read by setting it, so it is set to 0 and put back at once; the new
    // file's permission bits must be 0666 less that mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);

    // A missing folder fails the save, and empty pictures of either kind refuse to save; the
    // empty.bmp path must then read back with no bytes.
    EXPECT_FALSE(picture.Save(folder.File("no/such/folder.bmp")));
    EXPECT_FALSE(C24BitMap().Save(folder.File("empty.bmp")));
    EXPECT_FALSE(C256BitMap().Save(folder.File("empty.bmp")));
    EXPECT_TRUE(ReadFileBytes(folder.File("empty.bmp")).empty());
}

// A link planted at the save path is replaced by the picture; the file it points to is untouched.
// A write that fails half way (here: past the file size limit) leaves the old file as it was.
TEST(BitMap, SaveReplacesALinkAndKeepsTheOldFileWhenTheWriteFails) {
    TempFolder folder;
    const Bytes outside(100, 7);
    WriteFileBytes(folder.File("outside.bmp"), outside);
    C24BitMap colour;
    Fill3x2(colour);
    C256BitMap grey;
    ASSERT_TRUE(grey.Create(5, 3));
    // Both picture kinds are saved through a fresh link to outside.bmp. lstat, which does not
    // follow links, must then find a regular file at the link's path, and outside.bmp must keep
    // its 100 bytes of 7.
    for (const std::string name : {"colour.bmp", "grey.bmp"}) {
        const std::string link = folder.File(name);
        ASSERT_EQ(::symlink(folder.File("outside.bmp").c_str(), link.c_str()), 0);
        ASSERT_TRUE(name == "colour.bmp" ? colour.Save(link) : grey.Save(link));
        struct stat status {};
        ASSERT_EQ(::lstat(link.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode)) << name;
        EXPECT_EQ(ReadFileBytes(folder.File("outside.bmp")), outside) << name;
    }
    EXPECT_EQ(ReadFileBytes(folder.File("colour.bmp")), k3x2File);
    EXPECT_EQ(ReadFileBytes(folder.File("grey.bmp")).size(), 1078u + 8 * 3);

    // A 200 x 200 picture needs 54 + 600 * 200 = 120054 bytes, far beyond the 20000-byte limit set
    // below, so the write must fail part way.
    C24BitMap large;
    ASSERT_TRUE(large.Create(200, 200));
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit small { 20000, limit.rlim_max };
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE returns an error instead of ending the
    // process. The limit and the handler are restored right after the save, before the checks.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = large.Save(folder.File("colour.bmp"));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    // colour.bmp must still hold the earlier 3 x 2 save, and the folder exactly the three names,
    // so the failed save left neither a partial file nor a stray entry.
    EXPECT_EQ(ReadFileBytes(folder.File("colour.bmp")), k3x2File);
    EXPECT_EQ(QDir(QString::fromStdString(folder.File("")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"colour.bmp", "grey.bmp", "outside.bmp"}));
}

// Each variant holds the same pixels laid out differently. laterPixels grows the file to 84 = 78 +
// 6 and moves the pixel offset to 60 = 54 + 6. largerInfo declares a 108-byte info header (40 +
// 68) with pixels at 122 = 54 + 68. topDown stores the top row (file bytes 66..77) before the
// bottom row (54..65), with height -2. All must load to the Fill3x2 pixels.
TEST(BitMap, LoadReadsTheLayoutsAUserFileMayHave) {
    TempFolder folder;
    const std::string path = folder.File("in.bmp");

    Bytes otherResolution = k3x2File;
    PutLe32(otherResolution, 38, 3780);
    PutLe32(otherResolution, 42, 3780);

    // Six bytes of something else between the headers and the pixels.
    Bytes laterPixels = k3x2File;
    laterPixels.insert(laterPixels.begin() + 54, {9, 9, 9, 9, 9, 9});
    PutLe32(laterPixels, 2, 84);
    PutLe32(laterPixels, 10, 60);

    // A larger info header, as newer writers use.
    Bytes largerInfo = k3x2File;
    largerInfo.insert(largerInfo.begin() + 54, 68, 0);
    PutLe32(largerInfo, 10, 122);
    PutLe32(largerInfo, 14, 108);

    // Negative height: the top row is stored first.
    Bytes topDown(k3x2File.begin(), k3x2File.begin() + 54);
    topDown.insert(topDown.end(), k3x2File.begin() + 66, k3x2File.end());
    topDown.insert(topDown.end(), k3x2File.begin() + 54, k3x2File.begin() + 66);
    PutLe32(topDown, 22, static_cast<uint32_t>(-2));

    for (const Bytes* file : std::initializer_list<const Bytes*>{&k3x2File, &otherResolution, &laterPixels,
                                                                 &largerInfo, &topDown}) {
        WriteFileBytes(path, *file);
        C24BitMap picture;
        ASSERT_TRUE(picture.Load(path)) << file - &k3x2File;
        Expect3x2Pixels(picture);
        // Readers of bytes in memory find the same pixels by the same rules.
        const std::optional<Bmp24Layout> layout = LayoutOf(*file);
        ASSERT_TRUE(layout) << file - &k3x2File;
        EXPECT_EQ(layout->width, 3);
        EXPECT_EQ(layout->height, 2);
        // The two 12-byte rows found in memory must equal the 24 bytes Load put in the buffer.
        EXPECT_EQ(RowsAt(*file, *layout), Bytes(picture.pBits.get(), picture.pBits.get() + 24));

        // Each variant here is saved back out as k3x2File, except that the resolution read from
        // otherResolution is kept; Bmp24FileHeaders given the loaded info header must produce the
        // same first 54 bytes.
        ASSERT_TRUE(picture.Save(folder.File("out.bmp")));
        Bytes expected = k3x2File;
        if (file == &otherResolution)
            expected = otherResolution;
        EXPECT_EQ(ReadFileBytes(folder.File("out.bmp")), expected);
        EXPECT_EQ(HeaderBytes(Bmp24FileHeaders(3, 2, &picture.BitMpInfoHead)),
                  Bytes(expected.begin(), expected.begin() + 54));

        // GetBmpSize must read 3 x 2 from every input layout, including the negative height of
        // topDown.
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_TRUE(GetBmpSize(path, width, height));
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 2);
    }
}

// Each case patches one 2- or 4-byte field of k3x2File, and both Load and the in-memory layout
// must refuse the result. The picture is filled before each Load, so a refusal must also empty it.
// Worked sizes: a height of 3 needs 36 pixel bytes where 24 exist; an offset of 60 ends the pixels
// at 84, past 78; an offset of 40 lies inside the 54 header bytes; 32 bits on 3 x 2 also needs
// exactly 24 bytes, so the size alone would not refuse it.
TEST(BitMap, LoadRefusesWhatItCannotRead) {
    TempFolder folder;
    const std::string path = folder.File("bad.bmp");
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int width; // of the field patched: 2 or 4 bytes
    } cases[] = {
        {"not BM", 0, 'B' | 'A' << 8, 2},
        {"short info header", 14, 12, 4},
        {"two planes", 26, 2, 2},
        {"8 bits", 28, 8, 2},
        {"32 bits (the pixel bytes fit a 3 x 2 32-bit picture)", 28, 32, 2},
        {"compressed", 30, 1, 4},
        {"zero width", 18, 0, 4},
        {"zero height", 22, 0, 4},
        {"absurd width", 18, 0x7FFFFFFF, 4},
        {"absurd height", 22, 0x80000000, 4},
        {"taller than the file", 22, 3, 4},
        {"pixels past the end", 10, 60, 4},
        {"pixels inside the header", 10, 40, 4},
    };
    for (const Case& c : cases) {
        Bytes bytes = k3x2File;
        if (c.width == 2)
            PutLe16(bytes, c.at, static_cast<uint16_t>(c.value));
        else
            PutLe32(bytes, c.at, c.value);
        WriteFileBytes(path, bytes);
        C24BitMap picture;
        Fill3x2(picture);
        EXPECT_FALSE(picture.Load(path)) << c.what;
        EXPECT_TRUE(picture.IsEmpty()) << c.what;
        EXPECT_EQ(picture.nWidth, 0) << c.what;
        EXPECT_EQ(picture.nHeight, 0) << c.what;
        EXPECT_FALSE(LayoutOf(bytes)) << c.what;
    }

    // A file one pixel byte short and a file cut off inside the info header must both fail to
    // load; GetBmpSize must fail on the cut header too.
    Bytes truncated(k3x2File.begin(), k3x2File.end() - 1);
    WriteFileBytes(path, truncated);
    C24BitMap picture;
    EXPECT_FALSE(picture.Load(path));
    EXPECT_FALSE(LayoutOf(truncated));
    const Bytes headerOnly(k3x2File.begin(), k3x2File.begin() + 30);
    WriteFileBytes(path, headerOnly);
    EXPECT_FALSE(picture.Load(path));
    int32_t width = -1;
    int32_t height = -1;
    EXPECT_FALSE(GetBmpSize(path, width, height));

    // A missing file fails both readers, and the stat check shows that neither created it.
    const std::string missing = folder.File("missing.bmp");
    EXPECT_FALSE(picture.Load(missing));
    EXPECT_FALSE(GetBmpSize(missing, width, height));
    struct stat status {};
    EXPECT_NE(::stat(missing.c_str(), &status), 0) << "reading must not create the file";

    // A whole 9000 x 8000 file (sparse, no disk taken) is above the suite's pixel limit; a FIFO
    // is no file to read and must not block the load.
    Bytes huge = k3x2File;
    // Rows of 9000 pixels take 27000 bytes, already a multiple of 4, so truncate grows the file to
    // exactly the size the headers promise. The refusal must therefore come from the pixel count,
    // not from a short file.
    PutLe32(huge, 18, 9000);
    PutLe32(huge, 22, 8000);
    huge.resize(54);
    const std::string big = folder.File("big.bmp");
    WriteFileBytes(big, huge);
    ASSERT_EQ(::truncate(big.c_str(), 54 + 27000 * 8000), 0);
    EXPECT_FALSE(picture.Load(big));
    const std::string fifo = folder.File("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading waits for a writer. The second callback opens and closes its
    // writing end without blocking, which ends such a wait.
    zz::test::ReturnsWithoutBlocking([&] { EXPECT_FALSE(picture.Load(fifo)); },
                                     [&] { ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)); });
}

// A 5-pixel colour row takes 15 bytes padded to 16, so 48 bytes cover all three rows, padding
// included; grey rows pad 5 to 8, giving 24. The changed palette entry 7 is not carried over: the
// copy holds the ramp value 7. Copying an empty picture empties the target, and Clear also resets
// the row length to 0.
TEST(BitMap, CopyFromCopiesEveryByteAndTheGreyCopyGetsTheRamp) {
    C24BitMap source;
    ASSERT_TRUE(source.Create(5, 3));
    for (int i = 0; i < source.nLineBytes * source.nHeight; ++i)
        source.pBits[i] = static_cast<uint8_t>(i * 13 + 1);
    C24BitMap copy;
    copy.CopyFrom(source);
    ASSERT_EQ(copy.nLineBytes, source.nLineBytes);
    ASSERT_EQ(copy.nHeight, 3);
    EXPECT_TRUE(std::equal(copy.pBits.get(), copy.pBits.get() + 48, source.pBits.get()));

    C256BitMap grey;
    ASSERT_TRUE(grey.Create(5, 3));
    grey.Palette[7] = RGBQUAD{1, 2, 3, 4};
    for (int i = 0; i < grey.nLineBytes * grey.nHeight; ++i)
        grey.pBits[i] = static_cast<uint8_t>(i * 13 + 1);
    C256BitMap greyCopy;
    greyCopy.CopyFrom(grey);
    EXPECT_TRUE(std::equal(greyCopy.pBits.get(), greyCopy.pBits.get() + 24, grey.pBits.get()));
    EXPECT_EQ(greyCopy.Palette[7].rgbRed, 7);

    greyCopy.CopyFrom(C256BitMap());
    EXPECT_TRUE(greyCopy.IsEmpty());
    grey.Clear();
    EXPECT_TRUE(grey.IsEmpty());
    EXPECT_EQ(grey.nLineBytes, 0);
}

// Only corners 0 and 2 matter, as the empty placeholders in the later calls show. The bar covers
// columns 10 to 12 inclusive over all 20 rows, 60 pixels, and column 13 stays white. Corners given
// right to left or bottom to top paint nothing. From x 1195 to 1300 is clipped to column 29 and
// paints rows 3 and 4. The full int32 range paints all 30 * 20 = 600 pixels.
TEST(BitMap, FillRectPaintsFromTheFirstToTheThirdCornerWhilePainting) {
    C256BitMap canvas;
    ASSERT_TRUE(canvas.Create(30, 20));
    const std::array<Point, 4> bar{Point{10, 0}, Point{10, 20}, Point{12, 20}, Point{12, 0}};
    // A painted pixel is one of level 0, so the canvas is whitened to 255 before each case that
    // counts them.
    const auto painted = [&canvas] {
        std::vector<std::pair<int, int>> black;
        for (int y = 0; y < canvas.nHeight; ++y)
            for (int x = 0; x < canvas.nWidth; ++x)
                if (canvas.GetPixel(x, y) == 0)
                    black.emplace_back(x, y);
        return black.size();
    };
    const auto whiten = [&canvas] {
        for (int y = 0; y < canvas.nHeight; ++y)
            for (int x = 0; x < canvas.nWidth; ++x)
                canvas.SetPixel(x, y, 255);
    };

    whiten();
    canvas.FillRect(bar);
    EXPECT_EQ(painted(), 0u) << "bPaint 0 paints nothing";

    // The loop ORs two pixels that must be black with the inverse of one that must stay white, so
    // any miss makes the result nonzero.
    canvas.bPaint = 1;
    canvas.FillRect(bar);
    EXPECT_EQ(painted(), 3u * 20);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(canvas.GetPixel(10, y) | canvas.GetPixel(12, y) | (255 - canvas.GetPixel(13, y)), 0);

    whiten();
    canvas.FillRect({Point{12, 0}, Point{}, Point{10, 20}, Point{}});
    canvas.FillRect({Point{0, 5}, Point{}, Point{5, 4}, Point{}});
    EXPECT_EQ(painted(), 0u) << "reversed corners paint nothing";

    canvas.FillRect({Point{1195, 3}, Point{}, Point{1300, 4}, Point{}});
    EXPECT_EQ(painted(), 2u) << "beyond the right edge paints the last column";
    EXPECT_EQ(canvas.GetPixel(29, 3), 0);
    EXPECT_EQ(canvas.GetPixel(29, 4), 0);

    whiten();
    canvas.FillRect({Point{INT32_MIN, INT32_MIN}, Point{}, Point{INT32_MAX, INT32_MAX}, Point{}});
    EXPECT_EQ(painted(), 600u);
}

// OpenBinFile creates a missing file, and reopening keeps its 6 bytes, as the size check at the
// end confirms. ReadFully succeeds only for the whole count: after the last two bytes, one more
// byte fails at end of file. A failed open leaves fd negative.
TEST(BinFile, OpenBinFileCreatesButNeverTruncates) {
    TempFolder folder;
    const std::string path = folder.File("f.bin");
    int fd = -1;
    ASSERT_TRUE(OpenBinFile(path, fd));
    ASSERT_TRUE(zz::fs::WriteAll(fd, "abcdef", 6));
    ::close(fd);
    EXPECT_EQ(ReadFileBytes(path), (Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));

    ASSERT_TRUE(OpenBinFile(path, fd));
    ASSERT_TRUE(SeekFile(fd, 4));
    char tail[2] = {};
    ASSERT_TRUE(ReadFully(fd, tail, 2));
    EXPECT_EQ(std::string(tail, 2), "ef");
    EXPECT_FALSE(ReadFully(fd, tail, 1)) << "end of file";
    ::close(fd);
    EXPECT_EQ(ReadFileBytes(path).size(), 6u);

    EXPECT_FALSE(OpenBinFile(folder.File("no/such/f.bin"), fd));
    EXPECT_LT(fd, 0);
}
