#include "PictureFiles.h"

#include "platform/fs/Folders.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <array>
#include <gtest/gtest.h>

namespace imgbridge::test {
namespace {

constexpr std::array<QRgb, 4> kQuarterColours{qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(30, 40, 210),
                                              qRgb(255, 255, 255)};

// The luminance table of the JPEG standard (Annex K), in zig-zag order as a DQT segment holds it.
constexpr std::array<int, 64> kLuminanceZigZag{
    16, 11,  12, 14, 12, 10, 16,  14,  13,  14, 18, 17,  16,  19,  24,  40,  26, 24,  22,  22, 24, 49,
    35, 37,  29, 40, 58, 51, 61,  60,  57,  51, 56, 55,  64,  72,  92,  78,  64, 68,  87,  69, 55, 56,
    80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};

int ScaledEntry(int standard, int quality) {
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    return std::clamp((standard * scale + 50) / 100, 1, 255);
}

} // namespace

QImage Quarters() {
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, kQuarterColours[(y < 24 ? 0 : 2) + (x < 32 ? 0 : 1)]);
    return picture;
}

bool HasQuarters(const QImage& picture, int tolerance) {
    if (picture.size() != QSize(64, 48))
        return false;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QRgb want = kQuarterColours[quarter];
        const QRgb got = picture.pixel(quarter % 2 ? 48 : 16, quarter < 2 ? 12 : 36);
        if (std::abs(qRed(want) - qRed(got)) > tolerance ||
            std::abs(qGreen(want) - qGreen(got)) > tolerance ||
            std::abs(qBlue(want) - qBlue(got)) > tolerance)
            return false;
    }
    return true;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

int JpegQuality(const QByteArray& jpeg) {
    const qsizetype dqt = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    if (dqt < 0 || dqt + 5 + 64 > jpeg.size())
        return 0;
    const auto* table = reinterpret_cast<const unsigned char*>(jpeg.constData() + dqt + 5);
    for (int quality = 1; quality <= 100; ++quality) {
        bool same = true;
        for (int i = 0; i < 64 && same; ++i)
            same = table[i] == ScaledEntry(kLuminanceZigZag[i], quality);
        if (same)
            return quality;
    }
    return 0;
}

QString TiffInfo(const QString& path) {
    QProcess tiffinfo;
    tiffinfo.start(QStringLiteral("tiffinfo"), {path});
    tiffinfo.waitForFinished();
    return QString::fromLocal8Bit(tiffinfo.readAllStandardOutput() + tiffinfo.readAllStandardError());
}

// Entropy-coded data never holds the bytes FF DB (an FF there is followed by 00), so the first
// quantisation table in the file is the one of the JPEGTables tag.
int TiffJpegQuality(const QString& path) {
    if (!TiffInfo(path).contains("JPEG Tables:"))
        return 0;
    return JpegQuality(ReadBytes(path));
}

LibraryTest::LibraryTest() {
    zz::fs::SetProgramDir(zz::test::BinDir());
    bridge.emplace(std::initializer_list<Entry>{Entry::ImgToImg, Entry::Mix2});
}

QString LibraryTest::SaveQuarters(const QString& name, const char* format, int quality) const {
    const QString path = Path(name);
    EXPECT_TRUE(Quarters().save(path, format, quality)) << path.toStdString();
    return path;
}

QStringList LibraryTest::FolderEntries() const {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace imgbridge::test
