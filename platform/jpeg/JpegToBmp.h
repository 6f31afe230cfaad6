#pragma once

#include <QString>

namespace zz::jpeg {

// Decodes the JPEG file at source and writes it as a 24-bit BMP file (54-byte headers) at
// destination, creating or replacing it through the suite's write helper. Raises zz::Exception
// saying what failed, in words for the user: the source is no regular file, is larger than any
// photo or its picture larger than the pixel limit; it is no whole JPEG picture (NotJpeg, "相片不是
// 有效的JPEG图片"); or the named destination file cannot be written.
void JpegFileToBmpFile(const QString& source, const QString& destination);

} // namespace zz::jpeg
