/*
 * Reads and writes unsigned integers at a byte offset of a QByteArray, in little- or big-endian
 * order. The wider reads are built from the narrower ones: for example, ReadLe32 over the bytes 01
 * 02 03 04 gives 0x04030201, and ReadBe32 over the same bytes gives 0x01020304.
 */
#pragma once

#include <QByteArray>

#include <cstdint>

// Little- and big-endian integers inside byte buffers. Callers check the bounds first.
namespace zz::dbf {

// The cast through uint8_t makes a byte of 0x80 or more read as 128..255 instead of a negative
// char.
inline std::uint8_t ByteAt(const QByteArray& b, qsizetype i) {
    return static_cast<std::uint8_t>(b[i]);
}

inline std::uint32_t ReadLe16(const QByteArray& b, qsizetype i) {
    return ByteAt(b, i) | (std::uint32_t(ByteAt(b, i + 1)) << 8);
}

inline std::uint32_t ReadLe32(const QByteArray& b, qsizetype i) {
    return ReadLe16(b, i) | (ReadLe16(b, i + 2) << 16);
}

inline std::uint64_t ReadLe64(const QByteArray& b, qsizetype i) {
    return ReadLe32(b, i) | (std::uint64_t(ReadLe32(b, i + 4)) << 32);
}

inline std::uint32_t ReadBe16(const QByteArray& b, qsizetype i) {
    return (std::uint32_t(ByteAt(b, i)) << 8) | ByteAt(b, i + 1);
}

inline std::uint32_t ReadBe32(const QByteArray& b, qsizetype i) {
    return (ReadBe16(b, i) << 16) | ReadBe16(b, i + 2);
}

// Stores the low bytes of value, lowest first, and drops the higher bits. For example, 0x12345
// with bytes 2 stores 45 23.
inline void WriteLe(QByteArray& b, qsizetype i, std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k)
        b[i + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

inline void WriteBe(QByteArray& b, qsizetype i, std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k)
        b[i + k] = static_cast<char>((value >> (8 * (bytes - 1 - k))) & 0xFF);
}

} // namespace zz::dbf
