#include "platform/jpeg/JpegToBmp.h"

#include "platform/fs/Files.h"
#include "platform/fs/RegularFile.h"
#include "platform/jpeg/JpegImage.h"
#include "platform/picture/PictureLimits.h"
#include "platform/text/Exception.h"

#include <QBuffer>
#include <QFileInfo>

namespace zz::jpeg {
namespace {

// File header, info header and a grey picture's 256 colours.
constexpr qsizetype kBmpHeaders = 14 + 40 + 256 * 4;

} // namespace

void JpegFileToBmpFile(const QString& source, const QString& destination) {
    // A file that is no regular file, is larger than any photo or holds a picture larger than
    // the pixel limit is refused, and says so: it is not a damaged picture. Callers name the
    // photo, so the words do not.
    const QByteArray bytes = fs::ReadRegularFile(source, picture::kMaxFileBytes, QStringLiteral("相片"));
    TJPEGImage jpeg;
    try {
        jpeg.LoadFromBytes(bytes);
    } catch (const NotJpeg&) {
        throw NotJpeg(QStringLiteral("相片不是有效的JPEG图片"));
    }
    // The whole file at once: grown piece by piece as the writer goes, a photo's bitmap is
    // copied again and again and its memory handed back and taken anew for every photo.
    const QImage& picture = jpeg.Bitmap();
    QByteArray bitmap;
    bitmap.reserve(kBmpHeaders + qsizetype((picture.width() * 3 + 3) & ~3) * picture.height());
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP") || !zz::fs::WriteFileAtomic(destination, bitmap))
        throw zz::Exception(QStringLiteral("无法写入文件“%1”").arg(QFileInfo(destination).fileName()));
}

} // namespace zz::jpeg
