#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// Pictures in memory as uncompressed device-independent bitmaps, read and written as Windows
// BMP files. Rows are stored bottom-up as in the file; coordinates have y = 0 at the top row.
// Every access by coordinates is clamped to the picture, so a position outside it reaches the
// nearest edge pixel and no access ever leaves the buffer. An empty picture (no buffer) makes
// every operation a no-op.
namespace imgprc {

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};

struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
#pragma pack(pop)

static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4);

// bfType of every BMP file: "BM" read as a little-endian number.
inline constexpr uint16_t kBmpType = 0x4D42;

// One 24-bit pixel: its three channel bytes in storage order (blue, green, red).
struct Pixel {
    std::array<uint8_t, 3> c{};
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

// A 24-bit picture, three bytes a pixel, rows padded to a multiple of 4 bytes.
class C24BitMap {
public:
    BITMAPINFOHEADER BitMpInfoHead{};
    BITMAPFILEHEADER BitMpHead{};
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nLineBytes = 0;
    std::unique_ptr<uint8_t[]> pBits;

    C24BitMap() = default;
    C24BitMap(const C24BitMap&) = delete;
    C24BitMap& operator=(const C24BitMap&) = delete;

    // A new picture of that size with the 24-bit header template. The pixels are zero; false
    // (and an empty picture) when a size is below 1 or the buffer cannot be had.
    bool Create(int32_t width, int32_t height);

    // Becomes a copy of source, row padding included.
    C24BitMap& CopyFrom(const C24BitMap& source);

    // Reads a 24-bit uncompressed BMP file. Anything else (missing, not a regular file, short,
    // another format, a size that does not fit the file or is above the suite's pixel limit)
    // leaves an empty picture and gives false. Top-down files
    // come in the right way up; the pixels are taken from where the file header says they start.
    bool Load(const std::string& path);

    // Writes the picture as a BMP file, replacing any file there, with a consistent header: only
    // the resolution fields of a loaded picture's header are carried over. The file is written
    // whole beside path and renamed over it (zz::fs::ReplaceFile): a link at path is replaced,
    // never followed, and a failed save leaves what was there.
    bool Save(const std::string& path) const;

    // The same BMP file written into the open descriptor fd from its current position; false
    // for an empty picture or a failed write.
    bool WriteTo(int fd) const;

    bool IsEmpty() const { return !pBits; }

    // The first byte of pixel (x, y) after clamping; the picture must not be empty.
    uint8_t* PixelAddress(int32_t x, int32_t y);
    const uint8_t* PixelAddress(int32_t x, int32_t y) const;

    // Clamped pixel access; reading an empty picture gives black.
    Pixel GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, const Pixel& value);

    // Right-angle turns into another picture, which is re-created with the turned size; the
    // source stays as it is. destination must be another object.
    void RolRight90(C24BitMap& destination) const;
    void RolLeft90(C24BitMap& destination) const;
    void Rol180(C24BitMap& destination) const;
};

// Where the pixels of a 24-bit BMP file lie, for readers that hold a file's bytes themselves.
struct Bmp24Layout {
    int64_t pixelsStart = 0; // offset of the first stored row
    int32_t width = 0;
    int32_t height = 0;
    int32_t lineBytes = 0;
    bool topDown = false; // the top row is stored first
};

// The layout that a file's two headers describe in a file of fileSize bytes, by the rules of
// C24BitMap::Load; nothing for a file that Load refuses.
std::optional<Bmp24Layout> Bmp24LayoutOf(const BITMAPFILEHEADER& fileHead, const BITMAPINFOHEADER& infoHead,
                                         int64_t fileSize);

// The two headers that C24BitMap::Save writes before the pixels of a width x height picture:
// a new picture's, or with the resolution of loaded (the info header of a file Load read).
std::pair<BITMAPFILEHEADER, BITMAPINFOHEADER> Bmp24FileHeaders(int32_t width, int32_t height,
                                                               const BITMAPINFOHEADER* loaded = nullptr);

// An 8-bit picture with a 256-entry palette; a pixel is a palette index, which is the grey level
// here since Create sets the palette to the grey ramp.
class C256BitMap {
public:
    BITMAPINFOHEADER BitMpInfoHead{};
    BITMAPFILEHEADER BitMpHead{};
    std::array<RGBQUAD, 256> Palette{};
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nLineBytes = 0;
    std::unique_ptr<uint8_t[]> pBits;
    // FillRect paints only while this is not 0; no operation of the class changes it.
    int32_t bPaint = 0;

    C256BitMap() = default;
    C256BitMap(const C256BitMap&) = delete;
    C256BitMap& operator=(const C256BitMap&) = delete;

    // A new picture of that size with the 8-bit header template and the grey-ramp palette. The
    // pixels are zero; false (and an empty picture) when a size is below 1 or the buffer cannot
    // be had.
    bool Create(int32_t width, int32_t height);

    // Becomes a copy of source's pixels, row padding included; the palette is the grey ramp.
    C256BitMap& CopyFrom(const C256BitMap& source);

    // Releases the buffer and leaves an empty picture.
    void Clear();

    // Writes the picture as an 8-bit BMP file with its palette, replacing any file there as
    // C24BitMap::Save does.
    bool Save(const std::string& path) const;

    // The same BMP file written into the open descriptor fd from its current position.
    bool WriteTo(int fd) const;

    bool IsEmpty() const { return !pBits; }

    // The byte of pixel (x, y) after clamping; the picture must not be empty.
    uint8_t* PixelAddress(int32_t x, int32_t y);
    const uint8_t* PixelAddress(int32_t x, int32_t y) const;

    // Clamped pixel access; reading an empty picture gives 0.
    uint8_t GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint8_t value);

    // While bPaint is not 0, paints black every pixel from corners[0] to corners[2], both
    // included, clamped to the picture (parts outside paint the edge rows or columns). Nothing
    // when corners[0] lies right of or below corners[2]; corners[1] and corners[3] are unused.
    void FillRect(const std::array<Point, 4>& corners);
};

} // namespace imgprc
