/*
 * Frames the reader program's answer and takes it apart on the tool's side. An answer is the four
 * bytes of kMagic, a version byte, a status byte, and then a payload in the WireWriter byte-string
 * form: a little-endian u64 length followed by the bytes. PayloadOf checks these fields in that
 * order with WireReader and refuses any bytes after the payload.
 */
#include "platform/reader/Reader.h"
#include "platform/reader/Wire.h"
#include "platform/text/Exception.h"

namespace zz::reader {

namespace {

constexpr char kMagic[] = "ZZRD";
constexpr std::uint8_t kVersion = 1;
enum Status : std::uint8_t { kRead = 0, kFailed = 1 };

// Writes only the length, not the payload, so a large payload can be sent right after it without
// copying. The caller must follow it with exactly payloadSize bytes.
QByteArray Head(Status status, qsizetype payloadSize) {
    WireWriter writer;
    for (const char c : QByteArrayView(kMagic))
        writer.U8(std::uint8_t(c));
    writer.U8(kVersion);
    writer.U8(status);
    writer.U64(std::uint64_t(payloadSize));
    return writer.Result();
}

} // namespace

QByteArray AnswerHead(qsizetype payloadSize) {
    return Head(kRead, payloadSize);
}

QByteArray Answer(QByteArrayView payload) {
    return AnswerHead(payload.size()).append(payload);
}

QByteArray FailureAnswer(const QString& reason) {
    const QByteArray text = reason.toUtf8();
    return Head(kFailed, text.size()) + text;
}

// The view it returns points into answer, so answer must outlive it; Read relies on this to work
// out the payload's offset.
QByteArrayView PayloadOf(QByteArrayView answer) {
    WireReader reader(answer);
    for (const char c : QByteArrayView(kMagic))
        if (reader.U8() != std::uint8_t(c))
            WireReader::Garbled();
    if (reader.U8() != kVersion)
        WireReader::Garbled();
    const std::uint8_t status = reader.U8();
    const QByteArrayView payload = reader.Bytes();
    reader.End();
    switch (status) {
    case kRead:
        return payload;
    case kFailed: {
        // The reason is cut to 500 characters and replaced by a fixed message when empty, so a
        // failing reader can neither flood the error nor leave it blank.
        const QString reason = QString::fromUtf8(payload).left(500);
        throw Exception(reason.isEmpty() ? QStringLiteral("读取程序没有说明原因") : reason);
    }
    default:
        WireReader::Garbled();
    }
}

} // namespace zz::reader
