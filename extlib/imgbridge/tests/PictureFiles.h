#pragma once

#include "extlib/imgbridge/Binding.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// Pictures and file checks shared by the conversion library's tests.
namespace imgbridge::test {

// 64 x 48: red, green, blue and white quarters, which every format keeps recognisable.
QImage Quarters();

// Whether the centre of each quarter of picture has its colour, within tolerance per channel.
bool HasQuarters(const QImage& picture, int tolerance = 24);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

// The quality whose standard luminance table (as libjpeg scales it) is the first quantisation
// table of jpeg, or 0 when there is none.
int JpegQuality(const QByteArray& jpeg);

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
