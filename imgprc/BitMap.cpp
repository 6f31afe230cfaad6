#include "imgprc/BitMap.h"

#include "imgprc/BinFile.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/picture/PictureLimits.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace imgprc {
namespace {

// The fixed header pairs that Create copies before it sets the size fields.
constexpr BITMAPFILEHEADER kFileHead24{kBmpType, 162056, 0, 0, 54};
constexpr BITMAPINFOHEADER kInfoHead24{40, 200, 270, 1, 24, 0, 0, 2834, 2834, 0, 0};
constexpr BITMAPFILEHEADER kFileHead8{kBmpType, 11462, 0, 0, 1078};
constexpr BITMAPINFOHEADER kInfoHead8{40, 88, 118, 1, 8, 0, 0, 0, 0, 256, 256};

// Larger sides are taken for a damaged header; the buffer size must also fit in int32.
constexpr int64_t kMaxSide = 65535;
constexpr int64_t kMaxBufferBytes = INT32_MAX;

int64_t LineBytes(int64_t width, int bytesPerPixel) {
    return (bytesPerPixel * width + 3) / 4 * 4;
}

bool SizeAllowed(int64_t width, int64_t height, int bytesPerPixel) {
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
           LineBytes(width, bytesPerPixel) * height <= kMaxBufferBytes;
}

// A zeroed buffer, or none when memory is short.
std::unique_ptr<uint8_t[]> AllocatePixels(int64_t size) {
    try {
        return std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Offset of pixel (x, y) with both coordinates clamped into the picture; row 0 of the buffer is
// the bottom row of the picture.
size_t ClampedOffset(int32_t width, int32_t height, int32_t lineBytes, int bytesPerPixel, int32_t x,
                     int32_t y) {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return static_cast<size_t>(lineBytes) * static_cast<size_t>(height - 1 - y) +
           static_cast<size_t>(bytesPerPixel) * static_cast<size_t>(x);
}

// The headers as they go to a file: everything that describes the stored layout is set from the
// picture, so a loaded header with a larger info block, another offset or a top-down height
// cannot contradict the bytes that follow; the resolution fields are kept.
std::pair<BITMAPFILEHEADER, BITMAPINFOHEADER> FileHeaders(BITMAPINFOHEADER info, int32_t width,
                                                          int32_t height, int32_t lineBytes,
                                                          const BITMAPFILEHEADER& fileTemplate,
                                                          const BITMAPINFOHEADER& infoTemplate) {
    const uint32_t offBits = fileTemplate.bfOffBits;
    const BITMAPFILEHEADER file{
        kBmpType, offBits + static_cast<uint32_t>(lineBytes) * static_cast<uint32_t>(height), 0, 0, offBits};
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = infoTemplate.biBitCount;
    info.biCompression = 0;
    info.biSizeImage = infoTemplate.biSizeImage;
    info.biClrUsed = infoTemplate.biClrUsed;
    info.biClrImportant = infoTemplate.biClrImportant;
    return {file, info};
}

// The headers, the palette (if any) and the pixels as one BMP file into fd: the header block
// goes out in one write, the pixels in another.
bool WriteBmp(int fd, const std::pair<BITMAPFILEHEADER, BITMAPINFOHEADER>& headers, const RGBQUAD* palette,
              size_t paletteEntries, const uint8_t* bits, size_t bitsBytes) {
    std::array<uint8_t, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)> head;
    const size_t paletteBytes = std::min<size_t>(paletteEntries, 256) * sizeof(RGBQUAD);
    std::memcpy(head.data(), &headers.first, sizeof headers.first);
    std::memcpy(head.data() + sizeof headers.first, &headers.second, sizeof headers.second);
    if (paletteBytes > 0)
        std::memcpy(head.data() + sizeof headers.first + sizeof headers.second, palette, paletteBytes);
    return zz::fs::WriteAll(fd, head.data(), sizeof headers.first + sizeof headers.second + paletteBytes) &&
           zz::fs::WriteAll(fd, bits, bitsBytes);
}

// Turns rows stored top row first into the bottom-up order of the buffer.
void ReverseRows(uint8_t* bits, int32_t lineBytes, int32_t height) {
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bits + static_cast<size_t>(lineBytes) * top,
                         bits + static_cast<size_t>(lineBytes) * (top + 1),
                         bits + static_cast<size_t>(lineBytes) * bottom);
}

// The zeroed pixel buffer of a new picture and the size fields that describe it; both bitmap
// classes share the layout.
template <class Picture>
bool AllocateBits(Picture& picture, int32_t width, int32_t height, int bytesPerPixel) {
    if (!SizeAllowed(width, height, bytesPerPixel))
        return false;
    const int64_t lineBytes = LineBytes(width, bytesPerPixel);
    picture.pBits = AllocatePixels(lineBytes * height);
    if (!picture.pBits)
        return false;
    picture.BitMpInfoHead.biWidth = picture.nWidth = width;
    picture.BitMpInfoHead.biHeight = picture.nHeight = height;
    picture.nLineBytes = static_cast<int32_t>(lineBytes);
    return true;
}

template <class Picture> void CopyBits(Picture& picture, const Picture& source) {
    if (picture.Create(source.nWidth, source.nHeight))
        std::memcpy(picture.pBits.get(), source.pBits.get(),
                    static_cast<size_t>(picture.nLineBytes) * picture.nHeight);
}

// Makes picture the one read from a file with these headers: rows of a top-down file turned
// bottom-up, the headers kept with the height made positive.
void TakeLoaded(C24BitMap& picture, BITMAPFILEHEADER fileHead, BITMAPINFOHEADER infoHead,
                const Bmp24Layout& layout, std::unique_ptr<uint8_t[]> bits) {
    if (layout.topDown)
        ReverseRows(bits.get(), layout.lineBytes, layout.height);
    infoHead.biHeight = layout.height;
    picture.BitMpHead = fileHead;
    picture.BitMpInfoHead = infoHead;
    picture.nWidth = layout.width;
    picture.nHeight = layout.height;
    picture.nLineBytes = layout.lineBytes;
    picture.pBits = std::move(bits);
}

} // namespace

bool C24BitMap::Create(int32_t width, int32_t height) {
    pBits.reset();
    nWidth = nHeight = nLineBytes = 0;
    BitMpHead = kFileHead24;
    BitMpInfoHead = kInfoHead24;
    return AllocateBits(*this, width, height, 3);
}

C24BitMap& C24BitMap::CopyFrom(const C24BitMap& source) {
    CopyBits(*this, source);
    return *this;
}

bool C24BitMap::Load(const std::string& path) {
    pBits.reset();
    nWidth = nHeight = nLineBytes = 0;
    // Without blocking on a FIFO; only a regular file is read.
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    BITMAPFILEHEADER fileHead{};
    BITMAPINFOHEADER infoHead{};
    struct stat status {};
    if (!file.IsOpen() || ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode) ||
        !ReadFully(file.fd(), &fileHead, sizeof fileHead) ||
        !ReadFully(file.fd(), &infoHead, sizeof infoHead))
        return false;
    const std::optional<Bmp24Layout> layout = Bmp24LayoutOf(fileHead, infoHead, status.st_size);
    if (!layout || !zz::picture::SizeAllowed(layout->width, layout->height))
        return false;
    const size_t pixelBytes = size_t(layout->lineBytes) * size_t(layout->height);
    auto bits = AllocatePixels(int64_t(pixelBytes));
    if (!bits || !SeekFile(file.fd(), layout->pixelsStart) || !ReadFully(file.fd(), bits.get(), pixelBytes))
        return false;
    TakeLoaded(*this, fileHead, infoHead, *layout, std::move(bits));
    return true;
}

bool C24BitMap::Save(const std::string& path) const {
    return !IsEmpty() && zz::fs::ReplaceFile(path, [this](int fd) { return WriteTo(fd); });
}

bool C24BitMap::WriteTo(int fd) const {
    if (IsEmpty())
        return false;
    const auto headers = FileHeaders(BitMpInfoHead, nWidth, nHeight, nLineBytes, kFileHead24, kInfoHead24);
    return WriteBmp(fd, headers, nullptr, 0, pBits.get(), static_cast<size_t>(nLineBytes) * nHeight);
}

uint8_t* C24BitMap::PixelAddress(int32_t x, int32_t y) {
    return pBits.get() + ClampedOffset(nWidth, nHeight, nLineBytes, 3, x, y);
}

const uint8_t* C24BitMap::PixelAddress(int32_t x, int32_t y) const {
    return pBits.get() + ClampedOffset(nWidth, nHeight, nLineBytes, 3, x, y);
}

Pixel C24BitMap::GetPixel(int32_t x, int32_t y) const {
    Pixel value;
    if (!IsEmpty())
        std::memcpy(value.c.data(), PixelAddress(x, y), 3);
    return value;
}

void C24BitMap::SetPixel(int32_t x, int32_t y, const Pixel& value) {
    if (!IsEmpty())
        std::memcpy(PixelAddress(x, y), value.c.data(), 3);
}

std::optional<Bmp24Layout> Bmp24LayoutOf(const BITMAPFILEHEADER& fileHead, const BITMAPINFOHEADER& infoHead,
                                         int64_t fileSize) {
    if (fileHead.bfType != kBmpType || infoHead.biSize < sizeof infoHead || infoHead.biPlanes != 1 ||
        infoHead.biBitCount != 24 || infoHead.biCompression != 0)
        return std::nullopt;
    const int64_t width = infoHead.biWidth;
    const int64_t height = infoHead.biHeight < 0 ? -int64_t{infoHead.biHeight} : int64_t{infoHead.biHeight};
    if (!SizeAllowed(width, height, 3))
        return std::nullopt;
    const int64_t lineBytes = LineBytes(width, 3);
    const int64_t pixelsStart = fileHead.bfOffBits;
    if (pixelsStart < int64_t{sizeof fileHead} + infoHead.biSize ||
        pixelsStart + lineBytes * height > fileSize)
        return std::nullopt;
    return Bmp24Layout{pixelsStart, static_cast<int32_t>(width), static_cast<int32_t>(height),
                       static_cast<int32_t>(lineBytes), infoHead.biHeight < 0};
}

std::pair<BITMAPFILEHEADER, BITMAPINFOHEADER> Bmp24FileHeaders(int32_t width, int32_t height,
                                                               const BITMAPINFOHEADER* loaded) {
    return FileHeaders(loaded ? *loaded : kInfoHead24, width, height,
                       static_cast<int32_t>(LineBytes(width, 3)), kFileHead24, kInfoHead24);
}

bool C256BitMap::Create(int32_t width, int32_t height) {
    pBits.reset();
    nWidth = nHeight = nLineBytes = 0;
    BitMpHead = kFileHead8;
    BitMpInfoHead = kInfoHead8;
    for (int level = 0; level < 256; ++level) {
        const auto grey = static_cast<uint8_t>(level);
        Palette[level] = RGBQUAD{grey, grey, grey, 0};
    }
    return AllocateBits(*this, width, height, 1);
}

C256BitMap& C256BitMap::CopyFrom(const C256BitMap& source) {
    CopyBits(*this, source);
    return *this;
}

void C256BitMap::Clear() {
    pBits.reset();
    nWidth = nHeight = nLineBytes = 0;
}

bool C256BitMap::Save(const std::string& path) const {
    return !IsEmpty() && zz::fs::ReplaceFile(path, [this](int fd) { return WriteTo(fd); });
}

bool C256BitMap::WriteTo(int fd) const {
    if (IsEmpty())
        return false;
    const auto headers = FileHeaders(BitMpInfoHead, nWidth, nHeight, nLineBytes, kFileHead8, kInfoHead8);
    return WriteBmp(fd, headers, Palette.data(), Palette.size(), pBits.get(),
                    static_cast<size_t>(nLineBytes) * nHeight);
}

uint8_t* C256BitMap::PixelAddress(int32_t x, int32_t y) {
    return pBits.get() + ClampedOffset(nWidth, nHeight, nLineBytes, 1, x, y);
}

const uint8_t* C256BitMap::PixelAddress(int32_t x, int32_t y) const {
    return pBits.get() + ClampedOffset(nWidth, nHeight, nLineBytes, 1, x, y);
}

uint8_t C256BitMap::GetPixel(int32_t x, int32_t y) const {
    return IsEmpty() ? 0 : *PixelAddress(x, y);
}

void C256BitMap::SetPixel(int32_t x, int32_t y, uint8_t value) {
    if (!IsEmpty())
        *PixelAddress(x, y) = value;
}

void C256BitMap::FillRect(const std::array<Point, 4>& corners) {
    const Point& from = corners[0];
    const Point& to = corners[2];
    if (bPaint == 0 || IsEmpty() || from.x > to.x || from.y > to.y)
        return;
    // Painting is idempotent, so walking the clamped range paints exactly the pixels that every
    // clamped position of the rectangle reaches, however far outside the picture it lies.
    const int32_t left = std::clamp(from.x, 0, nWidth - 1);
    const int32_t right = std::clamp(to.x, 0, nWidth - 1);
    const int32_t bottom = std::clamp(to.y, 0, nHeight - 1);
    for (int32_t y = std::clamp(from.y, 0, nHeight - 1); y <= bottom; ++y)
        std::memset(PixelAddress(left, y), 0, static_cast<size_t>(right - left) + 1);
}

} // namespace imgprc
