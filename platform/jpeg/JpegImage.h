#pragma once

#include "platform/text/Exception.h"

#include <QImage>
#include <QString>

// The platform's JPEG picture: decodes a JPEG file into a bitmap and encodes a bitmap as a JPEG
// file, through libjpeg. Every failure (a missing file, bytes that are not a whole JPEG picture,
// a file that cannot be written) raises zz::Exception; nothing ends the process.
namespace zz::jpeg {

// Raised for bytes that hold no JPEG picture the codec can decode; a file refused before its
// bytes are read, or a picture larger than the pixel limit, raises a plain zz::Exception.
class NotJpeg : public Exception {
public:
    using Exception::Exception;
};

class TJPEGImage {
public:
    // Decodes the JPEG file at path; afterwards Bitmap() holds its pixels (24-bit RGB).
    void LoadFromFile(const QString& path);
    // The same for a JPEG file's bytes held in memory (a database value, for one).
    void LoadFromBytes(const QByteArray& bytes);
    // Encodes Bitmap() at CompressionQuality() and replaces the file at path with it.
    void SaveToFile(const QString& path) const;

    // Takes a copy of bitmap as the picture to save.
    void Assign(const QImage& bitmap);
    const QImage& Bitmap() const { return bitmap_; }
    int Width() const { return bitmap_.width(); }
    int Height() const { return bitmap_.height(); }

    // Quality in percent; values outside 1..100 are brought into that range.
    void SetCompressionQuality(int quality);
    int CompressionQuality() const { return quality_; }

private:
    QImage bitmap_;
    int quality_ = 90;
};

} // namespace zz::jpeg
