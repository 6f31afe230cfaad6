/*
 * Tells a BMP value from a JPEG one by its first two bytes and decodes it, turning any raised
 * Exception into a null image.
 */
#include "platform/jpeg/PhotoPicture.h"

#include "platform/jpeg/JpegImage.h"
#include "platform/picture/PictureReader.h"
#include "platform/text/Exception.h"

namespace zz::jpeg {

QImage PhotoPicture(const QByteArray& value) {
    try {
        if (value.startsWith("BM"))
            return picture::ReadPicture(value, "BMP", QStringLiteral("相片"));
        TJPEGImage jpeg;
        jpeg.LoadFromBytes(value);
        return jpeg.Bitmap();
    } catch (const Exception&) {
        return QImage();
    }
}

} // namespace zz::jpeg
