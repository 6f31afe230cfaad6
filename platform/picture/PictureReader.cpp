#include "platform/picture/PictureReader.h"

#include "platform/fs/RegularFile.h"
#include "platform/picture/PictureLimits.h"
#include "platform/text/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace zz::picture {
namespace {

QImage Decode(QIODevice& device, const char* format, const QString& label) {
    QImageReader reader(&device, format);
    if (format == nullptr)
        reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A reader that cannot tell the size first is still held to Qt's allocation limit, which
    // the programs set from the same pixel limit.
    if (size.isValid() && !SizeAllowed(size.width(), size.height()))
        throw Exception(TooLargeText(label, size.width(), size.height()));
    const QImage picture = reader.read();
    if (picture.isNull())
        throw Exception(QStringLiteral("无法读取%1：%2").arg(label, reader.errorString()));
    return picture;
}

} // namespace

QString TooLargeText(const QString& label, long long width, long long height) {
    return QStringLiteral("%1太大（%2×%3 像素），超过了 %4 万像素的上限。")
        .arg(label)
        .arg(width)
        .arg(height)
        .arg(kMaxPixels / 10000);
}

QImage ReadPicture(const QString& path, const char* format) {
    const QString label = QStringLiteral("图片“%1”").arg(path);
    QFile file;
    fs::OpenRegularFile(file, path, QIODevice::ReadOnly, kMaxFileBytes, label);
    return Decode(file, format, label);
}

QImage ReadPicture(const QByteArray& bytes, const char* format, const QString& label) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Decode(buffer, format, label);
}

} // namespace zz::picture
