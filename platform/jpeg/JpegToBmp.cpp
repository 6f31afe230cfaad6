#include "platform/jpeg/JpegToBmp.h"

#include "platform/fs/Files.h"
#include "platform/jpeg/JpegImage.h"
#include "platform/text/Exception.h"

#include <QBuffer>
#include <QFileInfo>

namespace zz::jpeg {
namespace {

// File header, info header and a grey picture's 256 colours.
constexpr qsizetype kBmpHeaders = 14 + 40 + 256 * 4;

} // namespace

void JpegFileToBmpFile(const QString& source, const QString& destination) {
    TJPEGImage jpeg;
    try {
        jpeg.LoadFromFile(source);
    } catch (const zz::Exception&) {
        throw zz::Exception(QStringLiteral("相片不是有效的JPEG图片"));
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
