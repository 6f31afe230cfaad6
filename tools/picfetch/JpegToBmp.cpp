/*
 * Decodes a JPEG file and writes it as BMP, turning a failed load into one message for the user
 * and a failed encode or write into one naming only the destination's file name.
 */
#include "tools/picfetch/JpegToBmp.h"

#include "platform/fs/Files.h"
#include "platform/jpeg/JpegImage.h"
#include "platform/text/Exception.h"

#include <QBuffer>
#include <QFileInfo>

namespace picfetch {

void JpegFileToBmpFile(const QString& source, const QString& destination) {
    zz::jpeg::TJPEGImage jpeg;
    try {
        jpeg.LoadFromFile(source);
    } catch (const zz::Exception&) {
        throw zz::Exception(QStringLiteral("相片不是有效的JPEG图片"));
    }
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    // The BMP is built in memory first, so the destination is touched only once encoding
    // succeeded.
    if (!jpeg.Bitmap().save(&buffer, "BMP") || !zz::fs::WriteFileAtomic(destination, bitmap))
        throw zz::Exception(QStringLiteral("无法写入文件“%1”").arg(QFileInfo(destination).fileName()));
}

} // namespace picfetch
