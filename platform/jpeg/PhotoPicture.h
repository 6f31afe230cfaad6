#pragma once

#include <QByteArray>
#include <QImage>

namespace zz::jpeg {

// The picture of a photo value as the tools store photos: a BMP file's bytes ("BM" first) or a
// JPEG file's. A null image when the value is neither, or is damaged; a preview then keeps
// what it showed.
QImage PhotoPicture(const QByteArray& value);

} // namespace zz::jpeg
