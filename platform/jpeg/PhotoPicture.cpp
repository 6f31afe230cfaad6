#include "platform/jpeg/PhotoPicture.h"

#include "platform/jpeg/JpegImage.h"
#include "platform/text/Exception.h"

namespace zz::jpeg {

QImage PhotoPicture(const QByteArray& value) {
    if (value.startsWith("BM"))
        return QImage::fromData(value, "BMP");
    try {
        TJPEGImage jpeg;
        jpeg.LoadFromBytes(value);
        return jpeg.Bitmap();
    } catch (const Exception&) {
        return QImage();
    }
}

} // namespace zz::jpeg
