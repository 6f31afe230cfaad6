/*
 * Shared helpers for the conversion tests. They build two known pictures: four solid quarters, and
 * a gradient photo with an ellipse and slanted lines. They check a decoded picture against the
 * quarters and measure PSNR between two pictures. They walk a JPEG's marker segments to read its
 * quality, sampling and JFIF density, or to insert new segments after the APP0 segment. Other
 * helpers write JPEG through Magick and ask tiffinfo about a TIFF file. LibraryTest points the
 * program folder at the test binaries before building the bridge with its two entry points.
 */
#include "PictureFiles.h"

#include "platform/fs/Folders.h"
#include "tests/harness/TestMain.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace imgbridge::test {
namespace {

// Top-left, top-right, bottom-left and bottom-right, in the order Quarters and HasQuarters index
// them.
constexpr std::array<QRgb, 4> kQuarterColours{qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(30, 40, 210),
                                              qRgb(255, 255, 255)};

// The luminance table of the JPEG standard (Annex K), in zig-zag order as a DQT segment holds it.
constexpr std::array<int, 64> kLuminanceZigZag{
    16, 11,  12, 14, 12, 10, 16,  14,  13,  14, 18, 17,  16,  19,  24,  40,  26, 24,  22,  22, 24, 49,
    35, 37,  29, 40, 58, 51, 61,  60,  57,  51, 56, 55,  64,  72,  92,  78,  64, 68,  87,  69, 55, 56,
    80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};

// Scales one standard table entry the way libjpeg does. Below quality 50 the scale is
// 5000/quality, otherwise 200 − 2·quality. At quality 90 the scale is 20, so the first entry 16
// becomes (320 + 50) / 100 = 3. At quality 100 every entry rounds to 0 and is clamped to 1.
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

QImage Photo(int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient background(0, 0, width, height);
    background.setColorAt(0, QColor(225, 205, 170));
    background.setColorAt(1, QColor(60, 40, 110));
    painter.fillRect(photo.rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(240, 200, 160));
    painter.drawEllipse(QRectF(width * 0.3, height * 0.15, width * 0.4, height * 0.5));
    painter.setPen(QColor(20, 30, 60));
    for (int x = 0; x < width; x += 9)
        painter.drawLine(x, height - 12, x + 5, height - 1);
    painter.end();
    return photo;
}

bool HasQuarters(const QImage& picture, int tolerance) {
    if (picture.size() != QSize(64, 48))
        return false;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QRgb want = kQuarterColours[quarter];
        // Samples the centre of each quarter, so blurred edges from lossy coding don't matter:
        // (16,12), (48,12), (16,36) and (48,36).
        const QRgb got = picture.pixel(quarter % 2 ? 48 : 16, quarter < 2 ? 12 : 36);
        if (std::abs(qRed(want) - qRed(got)) > tolerance ||
            std::abs(qGreen(want) - qGreen(got)) > tolerance ||
            std::abs(qBlue(want) - qBlue(got)) > tolerance)
            return false;
    }
    return true;
}

// Reads only the first DQT segment and takes its first table as 8-bit luminance.
int JpegQuality(const QByteArray& jpeg) {
    const qsizetype dqt = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    if (dqt < 0 || dqt + 5 + 64 > jpeg.size())
        return 0;
    // Table data starts 5 bytes after the marker, past the 2 marker bytes, 2 length bytes and the
    // precision/id byte.
    const auto* table = reinterpret_cast<const unsigned char*>(jpeg.constData() + dqt + 5);
    // Returns the lowest quality whose scaled table matches all 64 entries, or 0 when none matches
    // or the file is too short.
    for (int quality = 1; quality <= 100; ++quality) {
        bool same = true;
        for (int i = 0; i < 64 && same; ++i)
            same = table[i] == ScaledEntry(kLuminanceZigZag[i], quality);
        if (same)
            return quality;
    }
    return 0;
}

namespace {

// The marker segments before the first scan: code and the offset of the data after the length.
std::vector<std::pair<int, qsizetype>> SegmentsBeforeScan(const QByteArray& jpeg) {
    std::vector<std::pair<int, qsizetype>> segments;
    // Starts after the 2-byte SOI and stops at a byte that is not FF or when fewer than 4 bytes
    // remain.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const int code = uchar(jpeg[at + 1]);
        segments.emplace_back(code, at + 4);
        // The start-of-scan segment is listed but ends the walk, since entropy-coded data follows
        // it.
        if (code == 0xDA)
            break;
        // The stored length counts its own two bytes but not the marker, hence the extra 2.
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    }
    return segments;
}

} // namespace

QString JpegSampling(const QByteArray& jpeg) {
    for (const auto& [code, at] : SegmentsBeforeScan(jpeg)) {
        // Only SOF0 to SOF2 (baseline, extended and progressive) carry the frame read here; the
        // first such frame decides.
        if (code < 0xC0 || code > 0xC2 || at + 6 > jpeg.size())
            continue;
        QStringList factors;
        // After the data start come precision (1 byte), height (2) and width (2), then the
        // component count; each component takes 3 bytes: id, sampling, table.
        const int components = uchar(jpeg[at + 5]);
        for (int i = 0; i < components && at + 8 + 3 * i <= jpeg.size(); ++i) {
            const int both = uchar(jpeg[at + 7 + 3 * i]);
            // The high nibble is horizontal and the low nibble vertical, so 0x22 gives "2x2".
            factors << QStringLiteral("%1x%2").arg(both >> 4).arg(both & 15);
        }
        return factors.join(u',');
    }
    return {};
}

QString JfifDensity(const QByteArray& jpeg) {
    for (const auto& [code, at] : SegmentsBeforeScan(jpeg))
        if (code == 0xE0 && jpeg.mid(at, 5) == QByteArray("JFIF\0", 5) && at + 12 <= jpeg.size())
            return QStringLiteral("%1 %2 %3")
                .arg(uchar(jpeg[at + 7]))
                .arg(uchar(jpeg[at + 8]) << 8 | uchar(jpeg[at + 9]))
                .arg(uchar(jpeg[at + 10]) << 8 | uchar(jpeg[at + 11]));
    return {};
}

QByteArray Segment(int code, const QByteArray& data) {
    // The length is big-endian and includes its own two bytes but not the FF and code.
    const qsizetype length = data.size() + 2;
    return QByteArray(1, char(0xFF)) + char(code) + char(length >> 8) + char(length & 0xFF) + data;
}

QByteArray WithSegments(const QByteArray& jpeg, const QByteArray& segments) {
    qsizetype after = 2;
    // The insertion point moves to the end of the last APP0 segment, so JFIF stays first; with no
    // APP0 the new segments go straight after SOI.
    for (const auto& [code, at] : SegmentsBeforeScan(jpeg))
        if (code == 0xE0)
            after = at + (uchar(jpeg[at - 2]) << 8 | uchar(jpeg[at - 1])) - 2;
    return jpeg.left(after) + segments + jpeg.mid(after);
}

double Psnr(const QImage& a, const QImage& b) {
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                squares += double(d) * d;
        }
    const double mean = squares / (3.0 * a.width() * a.height());
    // Averages squared differences over all three channels of a's area, so b must be at least as
    // large. Identical pictures give 99 in place of infinity; a mean of 1 gives 10·log10(65025) ≈
    // 48.1 dB.
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

QByteArray MagickJpeg(const QImage& picture, const std::function<void(Magick::Image&)>& prepare) {
    Magick::InitializeMagick(nullptr);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray packed;
    // Rows are copied without their scan-line padding, since Magick expects tightly packed RGB; a
    // width of 97 gives 291-byte rows.
    for (int y = 0; y < rgb.height(); ++y)
        packed.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    Magick::Image image(size_t(rgb.width()), size_t(rgb.height()), "RGB", Magick::CharPixel,
                        packed.constData());
    // Quality is set before prepare runs, so a case may override it.
    image.quality(92);
    prepare(image);
    Magick::Blob blob;
    image.write(&blob, "JPEG");
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

QString TiffInfo(const QString& path) {
    QProcess tiffinfo;
    tiffinfo.start(QStringLiteral("tiffinfo"), {path});
    tiffinfo.waitForFinished();
    // Both output streams are joined, so a caller can look for text in either.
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
    // The program folder is set first, so it is already in place when the bridge is built with the
    // ImgToImg and Mix2 entries.
    zz::fs::SetProgramDir(zz::test::BinDir());
    bridge.emplace(std::initializer_list<Entry>{Entry::ImgToImg, Entry::Mix2});
}

QString LibraryTest::SaveQuarters(const QString& name, const char* format, int quality) const {
    const QString path = Path(name);
    // A failed save is reported with its path, but the path is still returned.
    EXPECT_TRUE(Quarters().save(path, format, quality)) << path.toStdString();
    return path;
}

QStringList LibraryTest::FolderEntries() const {
    // Hidden files are included and the list is sorted by name, so leftover temporary files show
    // up in a stable order.
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace imgbridge::test
