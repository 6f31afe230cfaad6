/*
 * Tests the exported Make call by writing BMP files into a temporary folder and reading them back
 * with QFile, QImage, stat or a listing of the folder. The checks cover the header and palette
 * bytes, the drawn pixels, the limits of height and text length, and that failing calls leave no
 * file. The last test inspects the built library's exports and the libraries it links.
 */
#include "barcode/symbolset/Make.h"
#include "barcode/tests/LibraryCheck.h"

#include "tests/harness/TestMain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Each test gets its own temporary folder, which is removed with its contents at the end of the
// test, so files left by one test cannot show up in another.
class MakeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string PathOf(const char* name) const { return dir.filePath(name).toStdString(); }
    // Lists hidden and system entries too, though not . and .., so a stray temporary file next to
    // a symbol makes the listing checks fail.
    QStringList Files() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

QByteArray ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads four bytes at offset as a little-endian number, as BMP stores them; the byte at offset+3
// is shifted in first, so bytes 36 04 00 00 give 0x436 = 1078.
uint32_t U32(const QByteArray& bytes, int offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

} // namespace

TEST_F(MakeTest, WritesAnEightBitGreyBmpCutBehindTheLastBar) {
    const std::string path = PathOf("ean8.bmp");
    Make("12345670", 13, 60, path.c_str());
    const QByteArray bytes = ReadAll(path);
    // 67 pixels a row padded to 68 bytes, after the headers and the 256-entry palette.
    ASSERT_EQ(bytes.size(), 1078 + 68 * 60);
    EXPECT_EQ(bytes.left(2), "BM");
    // BMP offsets: file size at 2, pixel data at 10, width at 18, height at 22, bits per pixel in
    // the low half of 28, palette count at 46; 1078 is 14 + 40 header bytes plus 256 four-byte
    // entries.
    EXPECT_EQ(U32(bytes, 2), 1078u + 68 * 60);
    EXPECT_EQ(U32(bytes, 10), 1078u);
    EXPECT_EQ(U32(bytes, 18), 67u);
    EXPECT_EQ(U32(bytes, 22), 60u);
    EXPECT_EQ(U32(bytes, 28) & 0xffff, 8u);
    EXPECT_EQ(U32(bytes, 46), 256u);
    // Entry i holds blue, green and red all equal to i and a zero fourth byte, so entry 128 reads
    // 0x808080.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(U32(bytes, 54 + 4 * i), static_cast<uint32_t>(i * 0x010101)) << i;

    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(67, 60));
    // Guard bar, space, bar; every row alike; only black and white.
    EXPECT_EQ(qGray(image.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(image.pixel(1, 0)), 255);
    EXPECT_EQ(qGray(image.pixel(2, 0)), 0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 67; ++x) {
            const int grey = qGray(image.pixel(x, y));
            ASSERT_TRUE(grey == 0 || grey == 255);
            ASSERT_EQ(grey, qGray(image.pixel(x, 0))) << x << "," << y;
        }
    // The bottom-right pixel is black, so the image ends on the last bar with no margin after it.
    EXPECT_EQ(qGray(image.pixel(66, 59)), 0);
}

TEST_F(MakeTest, PostNetShortBarsHangFromTheTop) {
    const std::string path = PathOf("postnet.bmp");
    Make("1", 11, 50, path.c_str());
    const QImage image(QString::fromStdString(path));
    // Frame bar, then 1 = short, short, short, tall, tall, each followed by a double space.
    ASSERT_EQ(image.size(), QSize(19, 50));
    // Bars are one pixel wide and sit in every third column, 0 to 18; the three short bars are
    // black only in rows 0 to 20, while the tall bars and the frame bar are black in all 50 rows.
    for (int y = 0; y < 50; ++y) {
        EXPECT_EQ(qGray(image.pixel(0, y)), 0) << y;
        for (int x : {3, 6, 9})
            EXPECT_EQ(qGray(image.pixel(x, y)), y <= 20 ? 0 : 255) << x << "," << y;
        for (int x : {12, 15, 18})
            EXPECT_EQ(qGray(image.pixel(x, y)), 0) << x << "," << y;
    }
}

TEST_F(MakeTest, ExtremeHeightsAndTheLongestText) {
    const std::string low = PathOf("low.bmp");
    Make("12345670", 13, 1, low.c_str());
    EXPECT_EQ(QImage(QString::fromStdString(low)).size(), QSize(67, 1));

    const std::string longest = PathOf("long.bmp");
    const std::string text(255, 'z');
    Make(text.c_str(), 6, 20, longest.c_str());
    // 255 characters is the longest text that Make accepts (256 gives no file below); the width is
    // 11, plus 11 per character, plus 11 and 13, which is 2840 pixels.
    EXPECT_EQ(QImage(QString::fromStdString(longest)).size(), QSize(11 + 255 * 11 + 11 + 13, 20));
}

TEST_F(MakeTest, ArgumentsThatGiveNoSymbolLeaveNoFile) {
    const std::string tooLong(256, '1');
    struct Case {
        const char* text;
        int32_t type;
        int32_t height;
    } cases[] = {
        {nullptr, 14, 60},          {tooLong.c_str(), 6, 60}, {"12345670", 13, 0}, {"12345670", 13, -5},
        {"12345670", 13, 10001},    {"1234", 23, 60},         {"1234", -1, 60},    {"abc", 3, 60},
        {"12345678901234", 14, 60}, {"test", 8, 60},          {"1A", 12, 60},      {"", 13, 0},
    };
    // Every case reuses one path, so a failing Make must also remove the symbol written just
    // before it.
    const std::string path = PathOf("old.bmp");
    for (const Case& c : cases) {
        // A symbol already at the path must not pass for the one that was asked for.
        Make("12345670", 13, 10, path.c_str());
        ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
        Make(c.text, c.type, c.height, path.c_str());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path)))
            << (c.text ? c.text : "(null)") << " " << c.type;
    }
    EXPECT_TRUE(Files().isEmpty());

    // A null path and a path ending in a 254-character name must each leave nothing.
    Make("1234", 0, 60, nullptr);
    const std::string longPath = dir.path().toStdString() + "/" + std::string(250, 'p') + ".bmp";
    Make("1234", 0, 60, longPath.c_str());
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(MakeTest, ReplacesAnOlderFileWholeAndLeavesNothingElse) {
    const std::string path = PathOf("code.bmp");
    // This symbol is larger than the one written next, so a rewrite that kept the old file's tail
    // would show in the size.
    Make(std::string(100, 'A').c_str(), 6, 200, path.c_str());
    const qint64 larger = QFileInfo(QString::fromStdString(path)).size();
    Make("12345670", 13, 60, path.c_str());
    EXPECT_LT(QFileInfo(QString::fromStdString(path)).size(), larger);
    EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 1078 + 68 * 60);
    EXPECT_EQ(Files(), QStringList{"code.bmp"});
    // The symbol gets the mode every new file of the caller gets: 0666 less the umask.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);

    // A link planted at the path, at a file or at nothing, is replaced and never followed.
    const std::string outside = PathOf("outside.txt");
    QFile file(QString::fromStdString(outside));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a symbol");
    file.close();
    // Each round plants a symlink at the path and calls Make; the result must be a regular file of
    // the full size, outside.txt keeps its text, and nowhere.bmp is never created.
    for (const std::string& target : {outside, PathOf("nowhere.bmp")}) {
        ASSERT_EQ(unlink(path.c_str()), 0);
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
        Make("12345670", 13, 60, path.c_str());
        const QFileInfo written(QString::fromStdString(path));
        EXPECT_FALSE(written.isSymLink()) << target;
        EXPECT_EQ(written.size(), 1078 + 68 * 60) << target;
    }
    EXPECT_EQ(ReadAll(outside), "not a symbol");
    EXPECT_EQ(Files(), QStringList({"code.bmp", "outside.txt"}));
}

TEST_F(MakeTest, AWriteThatCannotBeDoneLeavesNoFile) {
    // Neither a path in a missing folder nor a path taken by a directory gets a file; the
    // directory stays and nothing is left beside it.
    Make("12345670", 13, 60, PathOf("missing/folder.bmp").c_str());
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.bmp"));
    Make("12345670", 13, 60, PathOf("taken.bmp").c_str());
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.bmp")).isDir());
    EXPECT_EQ(Files(), QStringList{"taken.bmp"});
}

TEST_F(MakeTest, CallsOnManyThreadsGiveTheSameFilesAsOneByOne) {
    struct Job {
        const char* text;
        int32_t type;
    };
    const Job jobs[] = {{"5901234123457", 14}, {"Hello, World", 6}, {"CODE 39", 3}, {"0123456789", 0},
                        {"TEST93", 8},         {"1234", 10},        {"123456", 16}, {"12345", 19}};
    // The expected bytes come from calls made one after another into one file, each read back
    // before the next call overwrites it.
    std::vector<QByteArray> expected;
    for (const Job& job : jobs) {
        const std::string path = PathOf("serial.bmp");
        Make(job.text, job.type, 40, path.c_str());
        expected.push_back(ReadAll(path));
        ASSERT_FALSE(expected.back().isEmpty()) << job.text;
    }
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::size(jobs); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const std::string path = PathOf(("thread" + std::to_string(t) + ".bmp").c_str());
                Make(jobs[t].text, jobs[t].type, 40, path.c_str());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < std::size(jobs); ++t)
        EXPECT_EQ(ReadAll(PathOf(("thread" + std::to_string(t) + ".bmp").c_str())), expected[t])
            << jobs[t].text;
}

// Uses nm and readelf on the built library: Make must be the only defined dynamic symbol, and no
// needed library may fall outside the run time.
TEST(SymbolsetLibrary, ExportsOnlyMakeAndNeedsOnlyTheRunTime) {
    const QString library = zz::test::BinDir() + "/libsymbolset.so";
    EXPECT_EQ(barcode::test::ExportedSymbols(library), QStringList{"Make"});
    EXPECT_EQ(barcode::test::UnexpectedDependencies(library), QStringList{});
}
