/*
 * Encodes and decodes the flat little-endian format that the reader program answers in. WireWriter
 * appends fixed-width integers, doubles by their raw bit pattern, and byte strings as a u64 length
 * followed by the bytes. WireReader consumes the same fields from a view, with one cursor shared
 * by all its methods. Fields carry no tags, so writer and reader must make the same calls in the
 * same order. Every short or leftover read ends in Garbled.
 */
#pragma once

#include "platform/text/Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstring>

// The plain little-endian encoding of what the reader program hands back.
namespace zz::reader {

class WireWriter {
public:
    void U8(std::uint8_t value) { bytes_.append(char(value)); }
    void U32(std::uint32_t value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes_.append(raw, 4);
    }
    void U64(std::uint64_t value) {
        char raw[8];
        qToLittleEndian(value, raw);
        bytes_.append(raw, 8);
    }
    // Copies the raw bits, so NaN payloads and negative zero come back unchanged; 0.5 goes out as
    // the bits 0x3FE0000000000000.
    void Double(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U64(bits);
    }
    void Bytes(QByteArrayView bytes) {
        U64(std::uint64_t(bytes.size()));
        bytes_.append(bytes);
    }
    void Text(const QString& text) { Bytes(text.toUtf8()); }
    const QByteArray& Result() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Reads what WireWriter wrote; anything short or out of place raises zz::Exception.
class WireReader {
public:
    explicit WireReader(QByteArrayView bytes) : bytes_(bytes) {}

    std::uint8_t U8() { return std::uint8_t(*Take(1)); }
    std::uint32_t U32() { return qFromLittleEndian<std::uint32_t>(Take(4)); }
    std::uint64_t U64() { return qFromLittleEndian<std::uint64_t>(Take(8)); }
    double Double() {
        const std::uint64_t bits = U64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Compares the declared size with the bytes left before narrowing it to qsizetype, so a length
    // near 2^64 cannot wrap to a negative count. The returned view points into the original
    // buffer.
    QByteArrayView Bytes() {
        const std::uint64_t size = U64();
        if (size > std::uint64_t(Remaining()))
            Garbled();
        return QByteArrayView(Take(qsizetype(size)), qsizetype(size));
    }
    QString Text() { return QString::fromUtf8(Bytes()); }
    qsizetype Remaining() const { return bytes_.size() - at_; }
    // Raises unless every byte was read.
    void End() const {
        if (Remaining() != 0)
            Garbled();
    }

    [[noreturn]] static void Garbled() { throw Exception(QStringLiteral("读取程序的回答已错乱")); }

private:
    // Returns a pointer to the next count bytes and advances the cursor. Every read method depends
    // on it throwing before it reaches past the end.
    const char* Take(qsizetype count) {
        if (count > Remaining())
            Garbled();
        const char* at = bytes_.data() + at_;
        at_ += count;
        return at;
    }

    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

} // namespace zz::reader
