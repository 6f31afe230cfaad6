/*
 * Decodes a JPEG file or its bytes into a 24-bit RGB QImage held by TJPEGImage, and encodes that
 * image back to a file, through JpegReader and EncodeJpeg. Both load paths share Decode, which
 * reads the header, checks the size against the picture limits, allocates the QImage and only then
 * decodes the pixels straight into its rows. When the codec fails on the header or the pixels,
 * NotJpeg is raised; size, memory and write failures raise a plain Exception, so callers can tell
 * damaged bytes from other refusals.
 */
#include "platform/jpeg/JpegImage.h"

#include "platform/fs/Files.h"
#include "platform/fs/RegularFile.h"
#include "platform/jpeg/JpegCodec.h"
#include "platform/picture/PictureLimits.h"
#include "platform/picture/PictureReader.h"
#include "platform/text/Exception.h"

#include <QByteArray>
#include <algorithm>
#include <string>

namespace zz::jpeg {
namespace {

QString Quoted(const QString& path) {
    return QStringLiteral("“%1”").arg(path);
}

QString JpegErrorText(const QString& message, const QString& source) {
    return QStringLiteral("JPEG 图片%1出错：%2").arg(source, message);
}

[[noreturn]] void RaiseJpegError(const QString& message, const QString& source) {
    throw Exception(JpegErrorText(message, source));
}

// libjpeg's message is taken to be in the local 8-bit encoding.
[[noreturn]] void RaiseJpegError(const std::string& message, const QString& source) {
    RaiseJpegError(QString::fromLocal8Bit(message.c_str()), source);
}

// What the codec said of bytes it could not decode.
[[noreturn]] void RaiseUndecodable(const std::string& message, const QString& source) {
    throw NotJpeg(JpegErrorText(QString::fromLocal8Bit(message.c_str()), source));
}

// The picture in bytes; raises naming source (the quoted path, or "" for bytes in memory) when
// they hold none.
QImage Decode(const QByteArray& bytes, const QString& source) {
    // The reader only views the bytes, so they must outlive it; here both end with this call.
    JpegReader reader(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!reader.ReadHeader())
        RaiseUndecodable(reader.Error(), source);
    const JpegHeader& header = reader.Header();
    // Refused before any pixel memory is taken.
    if (!picture::SizeAllowed(header.width, header.height))
        throw Exception(
            picture::TooLargeText(QStringLiteral("JPEG 图片") + source, header.width, header.height));
    // RGB888 lines are padded to whole words, so bytesPerLine is passed as the stride and the
    // padding is left alone: width 37 gives 111 bytes of pixels in a 112-byte line.
    QImage decoded(int(header.width), int(header.height), QImage::Format_RGB888);
    // A null image means the pixel memory could not be had.
    if (decoded.isNull())
        RaiseJpegError(QStringLiteral("内存不足"), source);
    // A truncated or corrupt file may pass the header and fail only here; it still raises NotJpeg.
    if (!reader.ReadPixels(decoded.bits(), decoded.bytesPerLine(), ChannelOrder::Rgb))
        RaiseUndecodable(reader.Error(), source);
    return decoded;
}

} // namespace

void TJPEGImage::LoadFromFile(const QString& path) {
    const QByteArray bytes =
        fs::ReadRegularFile(path, picture::kMaxFileBytes, QStringLiteral("文件") + Quoted(path));
    // bitmap_ changes only when Decode returns, so after a throw the previous picture stays.
    bitmap_ = Decode(bytes, Quoted(path));
}

void TJPEGImage::LoadFromBytes(const QByteArray& bytes) {
    bitmap_ = Decode(bytes, QString());
}

void TJPEGImage::SaveToFile(const QString& path) const {
    if (bitmap_.isNull())
        throw Exception(QStringLiteral("图片是空的，无法保存为“%1”。").arg(path));
    // The encoder takes three bytes a pixel in RGB order, whatever format Assign was given.
    const QImage rgb = bitmap_.convertToFormat(QImage::Format_RGB888);
    JpegSettings settings;
    settings.quality = quality_;
    std::string file, error;
    // quality_ is already within 1..100; the other settings keep their defaults: colour, 4:2:0
    // sampling, no density and no markers.
    if (!EncodeJpeg({rgb.constBits(), rgb.bytesPerLine(), unsigned(rgb.width()), unsigned(rgb.height()),
                     ChannelOrder::Rgb},
                    settings, file, error))
        RaiseJpegError(error, Quoted(path));
    // fromRawData wraps the string without copying, and file lives until the write is done.
    if (!fs::WriteFileAtomic(path, QByteArray::fromRawData(file.data(), qsizetype(file.size()))))
        throw Exception(QStringLiteral("无法建立文件“%1”。").arg(path));
}

void TJPEGImage::Assign(const QImage& bitmap) {
    bitmap_ = bitmap;
}

void TJPEGImage::SetCompressionQuality(int quality) {
    // 0 becomes 1 and 150 becomes 100.
    quality_ = std::clamp(quality, 1, 100);
}

} // namespace zz::jpeg
