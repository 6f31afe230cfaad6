#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

// Pictures for the rotation tool's tests: the left half red, the right half blue, so a turn
// shows where the halves went.
namespace picrotate::test {

inline QString MakePicture(const QString& path, int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgb(220, 30, 30) : qRgb(30, 30, 220));
    EXPECT_TRUE(image.save(path, format, format == QByteArray("JPG") ? 95 : -1)) << path.toStdString();
    return path;
}

inline QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool IsRed(QRgb pixel) {
    return qRed(pixel) > 150 && qBlue(pixel) < 100;
}

inline bool IsBlue(QRgb pixel) {
    return qBlue(pixel) > 150 && qRed(pixel) < 100;
}

// Every entry of a folder, hidden ones included.
inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace picrotate::test
