#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <vector>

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

} // namespace zz::picture::test
