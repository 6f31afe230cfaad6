#pragma once

#include "extlib/imgbridge/Binding.h"
#include "imgprc/FileName.h"
#include "imgtools/tests/Pictures.h"

#include <QProcess>

// The conversion tool's sample picture and the independent readers its tests check outputs with.
namespace picconvert::test {

using namespace imgtools::test;

// A 40 x 30 picture, the left half red and the right half blue, so a conversion that loses or
// swaps pixels shows. Written by Qt, or for a TIFF through a BMP and the conversion library.
inline QString MakePicture(const QString& path, const char* format) {
    if (QByteArray(format) != "TIF")
        return imgtools::test::MakePicture(path, 40, 30, format);
    const QString bmp = imgtools::test::MakePicture(path + ".bmp", 40, 30, "BMP");
    const imgbridge::Binding bridge({imgbridge::Entry::ImgToImg});
    EXPECT_TRUE(bridge.ImgToImg(bmp, path, imgprc::FormatBmp, imgprc::FormatTif, 1)) << path.toStdString();
    QFile::remove(bmp);
    return path;
}

// The sample's halves, in its own size (exactly, for a lossless type).
inline bool HasHalves(const QImage& picture, int tolerance = 0) {
    return picture.size() == QSize(40, 30) && imgtools::test::HasHalves(picture, kRed, kBlue, tolerance);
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
