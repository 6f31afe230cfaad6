#include "extlib/imgbridge/Encode.h"

#include "extlib/imgbridge/Decode.h"
#include "extlib/imgbridge/JpegOutput.h"
#include "extlib/imgbridge/PictureFormat.h"
#include "platform/fs/ReplaceFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace imgbridge {
namespace {

// TIFF compression codes as the options dialog gives them (values of the TIFF Compression tag;
// JPEG carries its quality in the upper 16 bits).
constexpr int kTiffGroup4 = 4;
constexpr int kTiffJpeg = 7;
constexpr int kTiffPackBits = 32773;

// Fax compression takes black and white only: threshold at mid-grey rather than dither, so
// text and lines stay crisp.
void PrepareTiff(Magick::Image& picture, int option) {
    if (option == kTiffGroup4) {
        using MagickCore::Quantum; // QuantumRange names it unqualified
        picture.colorSpace(Magick::GRAYColorspace);
        picture.threshold(QuantumRange / 2.0);
        picture.type(Magick::BilevelType);
        picture.compressType(Magick::Group4Compression);
    } else if ((option & 0xFFFF) == kTiffJpeg) {
        picture.compressType(Magick::JPEGCompression);
        picture.quality(std::clamp(option >> 16, 1, 100));
    } else if (option == kTiffPackBits) {
        picture.compressType(Magick::RLECompression); // Magick's TIFF coder writes RLE as PackBits
    } else {
        picture.compressType(Magick::NoCompression);
    }
}

// libtiff puts a directory on an even offset and seeks over the odd byte before it without
// writing it; in Magick's in-memory blob that byte is whatever the memory held, so the same
// picture gave files that differ in it. The byte is cleared when no strip of the first
// directory reaches it.
void ClearDirectoryPad(std::string& tiff) {
    if (tiff.size() < 8 || (tiff[0] != 'I' && tiff[0] != 'M'))
        return;
    const bool little = tiff[0] == 'I';
    const auto number = [&](size_t at, int bytes) -> uint64_t {
        if (at + size_t(bytes) > tiff.size())
            return 0;
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const auto byte = static_cast<unsigned char>(tiff[at + size_t(little ? bytes - 1 - i : i)]);
            value = value << 8 | byte;
        }
        return value;
    };
    const uint64_t directory = number(4, 4);
    if (directory < 9 || directory % 2 != 0 || directory + 2 > tiff.size())
        return;
    // The values of a strip tag (273 offsets, 279 byte counts), in the entry or where it points.
    const auto values = [&](uint16_t tag) {
        std::vector<uint64_t> out;
        const uint64_t entries = number(directory, 2);
        for (uint64_t i = 0; i < entries; ++i) {
            const size_t entry = size_t(directory + 2 + 12 * i);
            if (number(entry, 2) != tag)
                continue;
            const int size = number(entry + 2, 2) == 3 ? 2 : 4;
            const uint64_t count = number(entry + 4, 4);
            if (count > tiff.size())
                return out;
            const size_t first = count * size_t(size) <= 4 ? entry + 8 : size_t(number(entry + 8, 4));
            for (uint64_t k = 0; k < count; ++k)
                out.push_back(number(first + size_t(k) * size_t(size), size));
        }
        return out;
    };
    const std::vector<uint64_t> offsets = values(273), counts = values(279);
    if (offsets.empty() || offsets.size() != counts.size())
        return;
    uint64_t end = 8;
    for (size_t i = 0; i < offsets.size(); ++i)
        end = std::max(end, offsets[i] + counts[i]);
    if (end == directory - 1)
        tiff[size_t(end)] = 0;
}

// The formats Magick writes: PNG, TIFF, TGA, PCX and Sun raster. The picture is changed: a
// copy would share its pixels until the first change and then make Magick copy them all, which
// for a large picture its limits do not allow.
std::string EncodeWithMagick(Magick::Image& picture, imgprc::ImageFormat format, int option) {
    try {
        if (format == imgprc::FormatTif)
            PrepareTiff(picture, option);
        Magick::Blob blob;
        picture.write(&blob, CoderName(format));
        std::string bytes(static_cast<const char*>(blob.data()), blob.length());
        if (format == imgprc::FormatTif)
            ClearDirectoryPad(bytes);
        return bytes;
    } catch (const std::exception&) {
        return {};
    }
}

bool WriteBytes(const std::string& bytes, const std::string& path) {
    return !bytes.empty() && zz::fs::ReplaceFileWith(path, bytes.data(), bytes.size());
}

// The headers that the image library's Save writes, then the rows as they are.
bool WriteBmp(const Picture& picture, const std::string& path) {
    const BgrRows& rows = picture.pixels;
    const auto headers =
        imgprc::Bmp24FileHeaders(rows.width, rows.height, picture.bmpHeader ? &*picture.bmpHeader : nullptr);
    std::array<char, sizeof headers.first + sizeof headers.second> head;
    std::memcpy(head.data(), &headers.first, sizeof headers.first);
    std::memcpy(head.data() + sizeof headers.first, &headers.second, sizeof headers.second);
    return zz::fs::ReplaceFile(path, [&](int fd) {
        return zz::fs::WriteAll(fd, head.data(), head.size()) &&
               zz::fs::WriteAll(fd, rows.bottom, size_t(rows.lineBytes) * size_t(rows.height));
    });
}

} // namespace

bool CanWrite(imgprc::ImageFormat format) {
    return format != imgprc::FormatGif && !CoderName(format).empty();
}

bool WritePicture(Picture& picture, imgprc::ImageFormat format, int option, const std::string& path) {
    if (!CanWrite(format))
        return false;
    if (!WrittenFromRows(format))
        return picture.image && WriteBytes(EncodeWithMagick(*picture.image, format, option), path);
    if (picture.pixels.bottom == nullptr)
        return false;
    if (format == imgprc::FormatJpg)
        return WriteJpegPicture(picture, option, path);
    return WriteBmp(picture, path);
}

} // namespace imgbridge
