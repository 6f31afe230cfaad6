#pragma once

#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// Pictures and independent readers for the conversion tool's tests.
namespace picconvert::test {

// A 40 x 30 picture, the left half red and the right half blue, so a conversion that loses or
// swaps pixels shows. Written by Qt, or for a TIFF through a BMP and the conversion library.
inline QString MakePicture(const QString& path, const char* format) {
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x < 20 ? qRgb(220, 30, 30) : qRgb(30, 30, 220));
    if (QByteArray(format) == "TIF") {
        const QString bmp = path + ".bmp";
        EXPECT_TRUE(image.save(bmp, "BMP"));
        const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg});
        EXPECT_TRUE(bridge.ImgToImg(bmp, path, imgprc::FormatBmp, imgprc::FormatTif, 1))
            << path.toStdString();
        QFile::remove(bmp);
    } else {
        EXPECT_TRUE(image.save(path, format, 95)) << path.toStdString();
    }
    return path;
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The picture keeps its halves: red on the left, blue on the right (exactly, for a lossless
// type).
inline bool HasHalves(const QImage& picture, int tolerance = 0) {
    const auto near = [tolerance](QRgb got, QRgb want) {
        return std::abs(qRed(got) - qRed(want)) <= tolerance &&
               std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
               std::abs(qBlue(got) - qBlue(want)) <= tolerance;
    };
    return picture.size() == QSize(40, 30) && near(picture.pixel(5, 15), qRgb(220, 30, 30)) &&
           near(picture.pixel(35, 15), qRgb(30, 30, 220));
}

// Every entry of a folder, hidden ones and folders included.
inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// libtiff's name of the file's compression ("PackBits", "None", "CCITT Group 4", "JPEG").
inline QString TiffCompressionOf(const QString& path) {
    const QString info = Run(QStringLiteral("tiffinfo"), {path});
    const qsizetype at = info.indexOf(QStringLiteral("Compression Scheme: "));
    return at < 0 ? QString() : info.mid(at + 20).section(u'\n', 0, 0).trimmed();
}

// ImageMagick's estimate of a JPEG file's quality from its quantisation tables.
inline int JpegQualityOf(const QString& path) {
    return Run(QStringLiteral("/usr/bin/identify-im6.q16"), {"-format", "%Q", path}).trimmed().toInt();
}

} // namespace picconvert::test
