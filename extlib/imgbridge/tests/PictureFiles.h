#pragma once

#include "extlib/imgbridge/Binding.h"
#include "tests/harness/Files.h"

#include <Magick++.h>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// Pictures and file checks shared by the conversion library's tests.
namespace imgbridge::test {

// 64 x 48: red, green, blue and white quarters, which every format keeps recognisable.
QImage Quarters();

// Whether the centre of each quarter of picture has its colour, within tolerance per channel.
bool HasQuarters(const QImage& picture, int tolerance = 24);

// Photo-like content: smooth shading, a face-like disc, a few sharp lines. 121 pixels wide by
// default, so every row of a BMP file has three bytes of padding.
QImage Photo(int width = 121, int height = 91);

using zz::test::ReadBytes;
using zz::test::WriteBytes;

// The quality whose standard luminance table (as libjpeg scales it) is the first quantisation
// table of jpeg, or 0 when there is none.
int JpegQuality(const QByteArray& jpeg);

// The sampling factors in a JPEG's frame header, one "HxV" a component ("2x2,1x1,1x1"); empty
// when there is none.
QString JpegSampling(const QByteArray& jpeg);

// The JFIF header's density as "unit x y"; empty when there is none.
QString JfifDensity(const QByteArray& jpeg);

// A JPEG marker segment: FF, code, length, data.
QByteArray Segment(int code, const QByteArray& data);

// jpeg with segments put in after its start and its JFIF header.
QByteArray WithSegments(const QByteArray& jpeg, const QByteArray& segments);

// The peak signal-to-noise ratio of b against a (of one size) over the three colours, in dB.
double Psnr(const QImage& a, const QImage& b);

// A JPEG file of picture written by Magick++, after prepare has set the picture up.
QByteArray MagickJpeg(const QImage& picture, const std::function<void(Magick::Image&)>& prepare);

// What libtiff's tiffinfo reports for path.
QString TiffInfo(const QString& path);

// The quality of a JPEG-compressed TIFF file's JPEG tables, or 0 when tiffinfo finds none.
int TiffJpegQuality(const QString& path);

// A private folder and the library as the tools load it, from the build's program folder.
class LibraryTest : public ::testing::Test {
protected:
    LibraryTest();
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Quarters() saved by Qt in format ("BMP", "JPG", "PNG") under name; returns the path.
    QString SaveQuarters(const QString& name, const char* format, int quality = 95) const;
    // The names in the folder, to show that a failure left no temporary file behind.
    QStringList FolderEntries() const;

    QTemporaryDir dir;
    std::optional<Binding> bridge;
};

} // namespace imgbridge::test
