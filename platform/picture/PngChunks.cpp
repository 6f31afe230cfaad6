#include "platform/picture/PngChunks.h"

#include <array>
#include <cstring>
#include <optional>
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

bool IsPng(std::string_view bytes) {
    return bytes.substr(0, kSignature.size()) == kSignature;
}

uint32_t BigEndian32(const unsigned char* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

bool IsCompressedChunk(const unsigned char* type) {
    return std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
           std::memcmp(type, "iCCP", 4) == 0;
}

// Where the zlib stream of a compressed chunk starts within its data: after the keyword (or
// profile name) and its NUL and the compression method, for iTXt after the compression flag
// and method, the language tag and the translated keyword. 0 (where no stream can start) for
// an iTXt chunk of plain text; nothing when the start does not lie within the first piece of
// the data, as it does in every sound file (a keyword has at most 79 bytes).
std::optional<uint64_t> StreamStart(const unsigned char* type, const ReadAt& read, uint64_t data,
                                    uint32_t length) {
    std::array<unsigned char, kPiece> head{};
    const size_t count = std::min<size_t>(length, head.size());
    if (!read(data, head.data(), count))
        return std::nullopt;
    const unsigned char* end = head.data() + count;
    const auto after = [end](const unsigned char* from) -> const unsigned char* {
        const auto* nul = static_cast<const unsigned char*>(std::memchr(from, 0, size_t(end - from)));
        return nul == nullptr ? nullptr : nul + 1;
    };
    const unsigned char* at = after(head.data());
    if (at == nullptr || at == end)
        return std::nullopt;
    if (std::memcmp(type, "iTXt", 4) != 0)
        return uint64_t(at + 1 - head.data());
    if (at[0] == 0)
        return 0;
    if (end - at < 2)
        return std::nullopt;
    at += 2; // the compression flag and method
    for (int tag = 0; tag < 2 && at != nullptr; ++tag)
        at = after(at);
    if (at == nullptr)
        return std::nullopt;
    return uint64_t(at - head.data());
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
            const std::optional<uint64_t> start = StreamStart(type, read, at + 8, length);
            if (!start)
                return false;
            if (*start > 0 && *start < length)
                unpacked +=
                    UnpackedBytes(read, at + 8 + *start, length - *start, kMaxUnpackedChunkBytes - unpacked);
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
