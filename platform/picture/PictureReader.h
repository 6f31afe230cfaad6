#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Qt's picture readers under the suite's pixel limit (PictureLimits.h): the size is read from
// the header, and a picture above the limit is refused before it is decoded.
namespace zz::picture {

// Why a picture named label ("相片“a.bmp”") of width x height is refused.
QString TooLargeText(const QString& label, long long width, long long height);

// The picture in the regular file at path (format as Qt names it, or from the content when
// null). Raises zz::Exception naming the file when it cannot be opened, is larger than the
// limit, or cannot be decoded.
QImage ReadPicture(const QString& path, const char* format = nullptr);

// The size the header of the picture in the regular file at path declares, without decoding it.
// Raises zz::Exception naming the file as ReadPicture does.
QSize ReadPictureSize(const QString& path);

// The same for a picture's bytes held in memory (a database value); label names it in errors.
QImage ReadPicture(const QByteArray& bytes, const char* format, const QString& label);

} // namespace zz::picture
