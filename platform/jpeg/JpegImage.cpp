#include "platform/jpeg/JpegImage.h"

#include "platform/fs/Files.h"
#include "platform/text/Exception.h"

#include <QByteArray>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace zz::jpeg {
namespace {

// Pictures larger than this are refused before any pixel memory is taken.
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = qint64(128) * 1024 * 1024;

// libjpeg's default error handler calls exit(); ours jumps back to the call that armed it.
// Warnings (a truncated file, corrupt data) count as errors: a picture that decodes only in
// part is not a picture the tools should pass on.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JumpOnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void FailOnWarning(j_common_ptr info, int level) {
    if (level < 0)
        JumpOnError(info);
}

void InstallErrorManager(ErrorManager& manager) {
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = JumpOnError;
    manager.pub.emit_message = FailOnWarning;
    manager.message[0] = '\0';
}

// The setjmp frames below hold no objects with destructors: a jump may leave them at any point.
// Whatever they build lives in the caller's frame and is thrown away after a failure.
bool DecodeInto(jpeg_decompress_struct& info, ErrorManager& errors, const QByteArray& bytes, QImage& out) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const qint64 pixels = qint64(info.output_width) * info.output_height;
    if (info.output_width > kMaxSide || info.output_height > kMaxSide || pixels > kMaxPixels) {
        std::snprintf(errors.message, sizeof errors.message, "picture too large (%ux%u)", info.output_width,
                      info.output_height);
        return false;
    }
    out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (out.isNull()) {
        std::snprintf(errors.message, sizeof errors.message, "out of memory");
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

struct EncodedBytes {
    unsigned char* data = nullptr;
    unsigned long size = 0;
};

bool EncodeInto(jpeg_compress_struct& info, ErrorManager& errors, const QImage& rgb, int quality,
                EncodedBytes& out) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out.data, &out.size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

[[noreturn]] void RaiseJpegError(const char* message, const QString& path) {
    throw Exception(QStringLiteral("JPEG error: %1: %2").arg(QString::fromLocal8Bit(message), path));
}

// The picture in bytes; raises naming source (a path, or what the bytes are) when they hold none.
QImage Decode(const QByteArray& bytes, const QString& source) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    InstallErrorManager(errors);
    info.err = &errors.pub;
    QImage decoded;
    const bool ok = DecodeInto(info, errors, bytes, decoded);
    jpeg_destroy_decompress(&info);
    if (!ok)
        RaiseJpegError(errors.message, source);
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
    jpeg_compress_struct info{};
    ErrorManager errors{};
    InstallErrorManager(errors);
    info.err = &errors.pub;
    EncodedBytes encoded;
    const bool ok = EncodeInto(info, errors, rgb, quality_, encoded);
    jpeg_destroy_compress(&info);
    const QByteArray bytes =
        ok ? QByteArray(reinterpret_cast<const char*>(encoded.data), qsizetype(encoded.size)) : QByteArray();
    std::free(encoded.data);
    if (!ok)
        RaiseJpegError(errors.message, path);
    if (!fs::WriteFileAtomic(path, bytes))
        throw Exception(QStringLiteral("Cannot create file \"%1\".").arg(path));
}

void TJPEGImage::Assign(const QImage& bitmap) {
    bitmap_ = bitmap;
}

void TJPEGImage::SetCompressionQuality(int quality) {
    quality_ = std::clamp(quality, 1, 100);
}

} // namespace zz::jpeg
