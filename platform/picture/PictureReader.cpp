#include "platform/picture/PictureReader.h"

#include "platform/fs/RegularFile.h"
#include "platform/picture/PictureLimits.h"
#include "platform/picture/PngChunks.h"
#include "platform/text/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstdlib>

namespace zz::picture {
namespace {

QString PictureLabel(const QString& path) {
    return QStringLiteral("图片“%1”").arg(path);
}

void OpenPicture(QFile& file, const QString& path) {
    fs::OpenRegularFile(file, path, QIODevice::ReadOnly, kMaxFileBytes, PictureLabel(path));
}

// The declared size, refused above the limit; an invalid size when the reader cannot tell.
QSize CheckedSize(QImageReader& reader, const QString& label) {
    const QSize declared = reader.size();
    if (declared == QSize())
        return declared;
    // Qt gives a top-down BMP's height as the file stores it, negative: the picture is as tall
    // as its magnitude.
    const long long width = std::llabs(declared.width());
    const long long height = std::llabs(declared.height());
    if (!SizeAllowed(width, height))
        throw Exception(TooLargeText(label, width, height));
    return QSize(int(width), int(height));
}

// A PNG file's chunks must lie within the file before Qt's reader (libpng) sees them, even
// for the size alone.
void CheckChunks(QIODevice& device, const QString& label) {
    const bool fit = PngChunksFit(
        [&device](uint64_t offset, void* out, size_t count) {
            return device.seek(qint64(offset)) &&
                   device.read(static_cast<char*>(out), qint64(count)) == qint64(count);
        },
        uint64_t(device.size()));
    if (!device.seek(0) || !fit)
        throw Exception(QStringLiteral("无法读取%1：文件已损坏").arg(label));
}

QImage Decode(QIODevice& device, const char* format, const QString& label) {
    CheckChunks(device, label);
    QImageReader reader(&device, format);
    if (format == nullptr)
        reader.setDecideFormatFromContent(true);
    // A reader that cannot tell the size first is still held to Qt's allocation limit, which
    // the programs set from the same pixel limit.
    CheckedSize(reader, label);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw Exception(QStringLiteral("无法读取%1：%2").arg(label, reader.errorString()));
    // A reader may declare less than it decodes (Qt's GIF reader gives the first frame's size and
    // paints it on the larger screen the file declares): the picture itself is held to the limit.
    if (!SizeAllowed(picture.width(), picture.height()))
        throw Exception(TooLargeText(label, picture.width(), picture.height()));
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
    QFile file;
    OpenPicture(file, path);
    return Decode(file, format, PictureLabel(path));
}

QSize ReadPictureSize(const QString& path) {
    QFile file;
    OpenPicture(file, path);
    CheckChunks(file, PictureLabel(path));
    QImageReader reader(&file);
    const QSize size = CheckedSize(reader, PictureLabel(path));
    if (!size.isValid() || size.isEmpty())
        throw Exception(QStringLiteral("无法读取%1：%2").arg(PictureLabel(path), reader.errorString()));
    return size;
}

QImage ReadPicture(const QByteArray& bytes, const char* format, const QString& label) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Decode(buffer, format, label);
}

} // namespace zz::picture
