#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>

// Pictures for the contrast tool's tests: two grey tones side by side, the left half 100 and the
// right half 150, whose adjusted tones can be worked out by hand.
namespace piccontrast::test {

inline QString MakePicture(const QString& path, int width, int height, const char* format, int left = 100,
                           int right = 150) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = x < width / 2 ? left : right;
            image.setPixel(x, y, qRgb(v, v, v));
        }
    EXPECT_TRUE(image.save(path, format, QByteArray(format) == "JPG" ? 100 : -1)) << path.toStdString();
    return path;
}

inline QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tone of a pixel well inside the left and the right half, each channel within tolerance of
// the expected value (the JPEG passes blur the tones a little).
inline bool HasTones(const QImage& image, int left, int right, int tolerance = 3) {
    const auto near = [&](QRgb pixel, int v) {
        return std::abs(qRed(pixel) - v) <= tolerance && std::abs(qGreen(pixel) - v) <= tolerance &&
               std::abs(qBlue(pixel) - v) <= tolerance;
    };
    const int y = image.height() / 2;
    return !image.isNull() && near(image.pixel(image.width() / 4, y), left) &&
           near(image.pixel(image.width() * 3 / 4, y), right);
}

// Every entry of a folder, hidden ones included.
inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace piccontrast::test
