#include "platform/jpeg/JpegImage.h"

#include "platform/fs/Files.h"
#include "platform/jpeg/JpegCodec.h"
#include "platform/text/Exception.h"

#include <QByteArray>
#include <algorithm>
#include <string>

namespace zz::jpeg {
namespace {

// Pictures larger than this are refused before any pixel memory is taken.
constexpr unsigned kMaxSide = 16384;
constexpr qint64 kMaxPixels = qint64(128) * 1024 * 1024;

[[noreturn]] void RaiseJpegError(const std::string& message, const QString& path) {
    throw Exception(QStringLiteral("JPEG error: %1: %2").arg(QString::fromLocal8Bit(message.c_str()), path));
}

// The picture in bytes; raises naming source (a path, or what the bytes are) when they hold none.
QImage Decode(const QByteArray& bytes, const QString& source) {
    JpegReader reader(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!reader.ReadHeader())
        RaiseJpegError(reader.Error(), source);
    const JpegHeader& header = reader.Header();
    if (header.width > kMaxSide || header.height > kMaxSide ||
        qint64(header.width) * header.height > kMaxPixels)
        RaiseJpegError("picture too large (" + std::to_string(header.width) + "x" +
                           std::to_string(header.height) + ")",
                       source);
    QImage decoded(int(header.width), int(header.height), QImage::Format_RGB888);
    if (decoded.isNull())
        RaiseJpegError("out of memory", source);
    if (!reader.ReadPixels(decoded.bits(), decoded.bytesPerLine(), ChannelOrder::Rgb))
        RaiseJpegError(reader.Error(), source);
    return decoded;
}

} // namespace

void TJPEGImage::LoadFromFile(const QString& path) {
    QByteArray bytes;
    if (!fs::ReadWholeFile(path, bytes))
        throw Exception(QStringLiteral("Cannot open file \"%1\".").arg(path));
    bitmap_ = Decode(bytes, path);
}

void TJPEGImage::LoadFromBytes(const QByteArray& bytes) {
    bitmap_ = Decode(bytes, QStringLiteral("stream"));
}

void TJPEGImage::SaveToFile(const QString& path) const {
    if (bitmap_.isNull())
        throw Exception(QStringLiteral("Cannot save an empty picture as \"%1\".").arg(path));
    const QImage rgb = bitmap_.convertToFormat(QImage::Format_RGB888);
    JpegSettings settings;
    settings.quality = quality_;
    std::string file, error;
    if (!EncodeJpeg({rgb.constBits(), rgb.bytesPerLine(), unsigned(rgb.width()), unsigned(rgb.height()),
                     ChannelOrder::Rgb},
                    settings, file, error))
        RaiseJpegError(error, path);
    if (!fs::WriteFileAtomic(path, QByteArray::fromRawData(file.data(), qsizetype(file.size()))))
        throw Exception(QStringLiteral("Cannot create file \"%1\".").arg(path));
}

void TJPEGImage::Assign(const QImage& bitmap) {
    bitmap_ = bitmap;
}

void TJPEGImage::SetCompressionQuality(int quality) {
    quality_ = std::clamp(quality, 1, 100);
}

} // namespace zz::jpeg
