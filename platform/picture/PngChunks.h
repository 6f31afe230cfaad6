#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// The chunk structure of a PNG file, checked before a decoder sees it. libpng takes a chunk's
// declared length at its word: it allocates (and clears) that much before it finds the file
// short, 1.8 GB for a 273-byte file whose text chunk says so, and it inflates a compressed
// text or profile chunk to whatever size it unpacks to. Free of Qt: the conversion library
// uses it too.
namespace zz::picture {

// Reads count bytes at offset into out; false when they cannot be read.
using ReadAt = std::function<bool(uint64_t offset, void* out, size_t count)>;

// The most that the compressed chunks (zTXt, iTXt, iCCP) of one file may unpack to, together.
inline constexpr uint64_t kMaxUnpackedChunkBytes = 16u * 1024 * 1024;

// Whether a PNG file of size bytes, read through read, is a sequence of chunks up to IEND,
// each within the bytes left, whose compressed chunks unpack within kMaxUnpackedChunkBytes.
// A file that does not begin with PNG's signature is no PNG and passes.
bool PngChunksFit(const ReadAt& read, uint64_t size);
bool PngChunksFit(std::string_view bytes);

} // namespace zz::picture
