#pragma once

#include "platform/text/Exception.h"

#include <QString>

namespace zz::jpeg {

// The source file holds no JPEG picture that can be decoded.
class NotJpeg : public Exception {
public:
    NotJpeg() : Exception(QStringLiteral("相片不是有效的JPEG图片")) {}
};

// Decodes the JPEG file at source and writes it as a 24-bit BMP file (54-byte headers) at
// destination, creating or replacing it through the suite's write helper. Raises zz::Exception
// saying what failed, in words for the user: the source is no regular file or is larger than any
// photo, it is no whole JPEG picture (NotJpeg), or the named destination file cannot be written.
void JpegFileToBmpFile(const QString& source, const QString& destination);

} // namespace zz::jpeg
