#include "platform/picture/PngChunks.h"

#include <array>
#include <cstring>
#include <zlib.h>

namespace zz::picture {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1A\n", 8);
// Length, type, and the check sum after the data.
constexpr uint64_t kChunkFrame = 12;
// No chunk may be longer, whatever the file's size.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;
// The piece of a compressed chunk read and unpacked at a time.
constexpr size_t kPiece = 64 * 1024;

uint32_t BigEndian32(const unsigned char* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

bool IsCompressedChunk(const unsigned char* type) {
    return std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
           std::memcmp(type, "iCCP", 4) == 0;
}

// Where the zlib stream of a compressed chunk starts within its data: after the keyword (or
// profile name) and its NUL, the compression method (zTXt, iCCP), or for iTXt after the
// compression flag and method, the language tag and the translated keyword; nothing for an
// uncompressed iTXt or a chunk too damaged to tell.
struct Stream {
    uint64_t start = 0;
    bool compressed = false;
};

Stream StreamOf(const unsigned char* type, const ReadAt& read, uint64_t data, uint32_t length) {
    // A keyword is at most 79 bytes; the two tags of iTXt are not bounded, so they are looked
    // for within the piece read.
    std::array<unsigned char, kPiece> head{};
    const size_t count = std::min<size_t>(length, head.size());
    if (!read(data, head.data(), count))
        return {};
    const auto* end = head.data() + count;
    auto* at = static_cast<const unsigned char*>(std::memchr(head.data(), 0, count));
    if (at == nullptr)
        return {};
    ++at;
    if (std::memcmp(type, "iTXt", 4) == 0) {
        if (end - at < 2 || at[0] == 0)
            return {};
        at += 2;
        for (int tag = 0; tag < 2; ++tag) {
            at = static_cast<const unsigned char*>(std::memchr(at, 0, size_t(end - at)));
            if (at == nullptr)
                return {};
            ++at;
        }
        return {uint64_t(at - head.data()), true};
    }
    return {uint64_t(at - head.data()) + 1, true};
}

// How many bytes the zlib stream of length bytes at offset unpacks to, counted up to limit
// (limit + 1 when it unpacks to more); a damaged stream counts what it gave.
uint64_t UnpackedBytes(const ReadAt& read, uint64_t offset, uint64_t length, uint64_t limit) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return limit + 1;
    std::array<unsigned char, kPiece> in{}, out{};
    uint64_t unpacked = 0;
    int status = Z_OK;
    while (status == Z_OK && length > 0 && unpacked <= limit) {
        const size_t count = std::min<uint64_t>(length, in.size());
        if (!read(offset, in.data(), count))
            break;
        offset += count;
        length -= count;
        stream.next_in = in.data();
        stream.avail_in = unsigned(count);
        do {
            stream.next_out = out.data();
            stream.avail_out = unsigned(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            unpacked += out.size() - stream.avail_out;
        } while (status == Z_OK && stream.avail_out == 0 && unpacked <= limit);
    }
    inflateEnd(&stream);
    return unpacked;
}

} // namespace

bool IsPng(std::string_view bytes) {
    return bytes.substr(0, kSignature.size()) == kSignature;
}

bool PngChunksFit(const ReadAt& read, uint64_t size) {
    std::array<unsigned char, kSignature.size()> signature{};
    if (size < signature.size() || !read(0, signature.data(), signature.size()) ||
        !IsPng(std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size())))
        return true;
    uint64_t unpacked = 0;
    for (uint64_t at = kSignature.size(); size - at >= kChunkFrame;) {
        std::array<unsigned char, 8> head{};
        if (!read(at, head.data(), head.size()))
            return false;
        const uint32_t length = BigEndian32(head.data());
        const unsigned char* type = head.data() + 4;
        if (length > kMaxChunkLength || length > size - at - kChunkFrame)
            return false;
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        if (IsCompressedChunk(type)) {
            const Stream stream = StreamOf(type, read, at + 8, length);
            if (stream.compressed && stream.start < length)
                unpacked += UnpackedBytes(read, at + 8 + stream.start, length - stream.start,
                                          kMaxUnpackedChunkBytes - unpacked);
            if (unpacked > kMaxUnpackedChunkBytes)
                return false;
        }
        at += kChunkFrame + length;
    }
    return false;
}

bool PngChunksFit(std::string_view bytes) {
    return PngChunksFit(
        [bytes](uint64_t offset, void* out, size_t count) {
            if (offset > bytes.size() || count > bytes.size() - offset)
                return false;
            std::memcpy(out, bytes.data() + offset, count);
            return true;
        },
        bytes.size());
}

} // namespace zz::picture
