#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <cstdint>
#include <vector>
#include <zlib.h>

// Small picture files whose headers declare large pictures, for the tests and benchmarks of
// the pixel limit.
namespace zz::picture::test {

// A BMP file whose header declares width x height 24-bit pixels in front of 4 KB of them: only
// a decoder that trusts the header takes the memory.
inline QByteArray DeclaredBmp(int32_t width, int32_t height) {
    QByteArray bytes(54 + 4096, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<uint32_t>(54, bytes.data() + 10);
    qToLittleEndian<uint32_t>(40, bytes.data() + 14);
    qToLittleEndian<int32_t>(width, bytes.data() + 18);
    qToLittleEndian<int32_t>(height, bytes.data() + 22);
    qToLittleEndian<uint16_t>(1, bytes.data() + 26);
    qToLittleEndian<uint16_t>(24, bytes.data() + 28);
    return bytes;
}

// A TIFF file that declares width x height black RGB pixels, deflate-compressed in strips of
// 64 rows: a few hundred kilobytes whatever the size (187 KB for 8000 x 8000), as a hostile
// file would be. Another reader (libtiff's tiffinfo) takes it for a whole picture.
inline QByteArray DeclaredTiff(uint32_t width, uint32_t height) {
    constexpr uint32_t kRowsPerStrip = 64;
    const auto deflated = [width](uint32_t rows) {
        // qCompress gives the zlib stream behind a 4-byte length; TIFF's deflate wants the stream.
        return qCompress(QByteArray(qsizetype(width) * 3 * rows, '\0'), 9).mid(4);
    };
    const uint32_t strips = (height + kRowsPerStrip - 1) / kRowsPerStrip;
    const uint32_t lastRows = height - (strips - 1) * kRowsPerStrip;
    const QByteArray full = deflated(kRowsPerStrip);
    const QByteArray last = deflated(lastRows);

    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    constexpr uint16_t kShort = 3, kLong = 4;
    const uint32_t entries = 10;
    const uint32_t ifdAt = 8;
    const uint32_t bitsAt = ifdAt + 2 + entries * 12 + 4;
    const uint32_t offsetsAt = bitsAt + 6;
    const uint32_t countsAt = offsetsAt + 4 * strips;
    const uint32_t dataAt = countsAt + 4 * strips;
    const std::vector<Entry> ifd = {
        {256, kLong, 1, width},
        {257, kLong, 1, height},
        {258, kShort, 3, bitsAt},
        {259, kShort, 1, 8}, // deflate
        {262, kShort, 1, 2}, // RGB
        {273, kLong, strips, offsetsAt},
        {277, kShort, 1, 3},
        {278, kLong, 1, kRowsPerStrip},
        {279, kLong, strips, countsAt},
        {284, kShort, 1, 1}, // one plane
    };

    QByteArray file;
    const auto put16 = [&file](uint16_t value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        file.append(bytes, 2);
    };
    const auto put32 = [&file](uint32_t value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        file.append(bytes, 4);
    };
    file.append("II*\0", 4);
    put32(ifdAt);
    put16(uint16_t(entries));
    for (const Entry& e : ifd) {
        put16(e.tag);
        put16(e.type);
        put32(e.count);
        if (e.type == kShort && e.count == 1) {
            put16(uint16_t(e.value));
            put16(0);
        } else {
            put32(e.value);
        }
    }
    put32(0);
    for (int sample = 0; sample < 3; ++sample)
        put16(8);
    for (uint32_t s = 0; s < strips; ++s)
        put32(dataAt + s * uint32_t(full.size()));
    for (uint32_t s = 0; s < strips; ++s)
        put32(uint32_t(s + 1 < strips ? full.size() : last.size()));
    for (uint32_t s = 0; s + 1 < strips; ++s)
        file.append(full);
    file.append(last);
    return file;
}

// A valid 1 x 1 PNG file without its IEND chunk.
inline QByteArray PngWithoutEnd() {
    QImage pixel(1, 1, QImage::Format_RGB888);
    pixel.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    pixel.save(&buffer, "PNG");
    return buffer.data().chopped(12);
}

// A PNG file cut short in a text chunk that declares 1.8 GB, after the picture's data or,
// where even its size is not read yet, right after the header chunk.
inline QByteArray LongChunkPng(bool afterData) {
    constexpr uint32_t kDeclared = 0x6B49D200;
    QByteArray head(8, '\0');
    qToBigEndian(kDeclared, head.data());
    head.replace(4, 4, "tEXt");
    const QByteArray cut = head + "Comment" + QByteArray(1, '\0') + QByteArray(200, 'x');
    const QByteArray png = PngWithoutEnd();
    constexpr qsizetype kHeaderEnd = 8 + 25;
    return afterData ? png + cut : png.left(kHeaderEnd) + cut;
}

// A chunk of type with data and its check sum.
inline QByteArray PngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian(uint32_t(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    const auto* typeAndData = reinterpret_cast<const Bytef*>(chunk.constData() + 4);
    const uLong sum = crc32(crc32(0, nullptr, 0), typeAndData, uInt(chunk.size() - 4));
    QByteArray tail(4, '\0');
    qToBigEndian(uint32_t(sum), tail.data());
    return chunk + tail;
}

// A whole PNG file whose compressed text chunk of a few hundred kilobytes unpacks to
// unpackedMiB mebibytes of zeros.
inline QByteArray PackedTextPng(int unpackedMiB) {
    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray packed;
    char out[1 << 16];
    for (int mebibyte = 0; mebibyte <= unpackedMiB; ++mebibyte) {
        const bool last = mebibyte == unpackedMiB;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = last ? 0 : uInt(zeros.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    const QByteArray text = QByteArray("Comment") + '\0' + '\0' + packed;
    return PngWithoutEnd() + PngChunk("zTXt", text) + PngChunk("IEND", {});
}

} // namespace zz::picture::test
