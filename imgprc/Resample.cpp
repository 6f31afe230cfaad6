#include "imgprc/Resample.h"

#include "imgprc/Blend.h"

#include <vector>

namespace imgprc {
namespace {

// Where one destination column or row samples: the byte offsets (columns) or row indices
// (rows) of its two neighbours, clamped into the picture, and the fraction between them.
struct Tap {
    ptrdiff_t first;
    ptrdiff_t second;
    float fraction;
};

// The taps of destination pixels 0 .. count - 1 along one axis: position i times the scale
// factor, the product rounded to single precision, split into its truncated whole part and the
// remaining fraction; place(whole) gives a neighbour's offset or index.
template <typename Place> std::vector<Tap> AxisTaps(int32_t count, float scale, Place place) {
    std::vector<Tap> taps(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const float position = static_cast<float>(i) * scale;
        const auto whole = static_cast<int32_t>(position);
        taps[static_cast<size_t>(i)] = {place(whole), place(int64_t{whole} + 1),
                                        position - static_cast<float>(whole)};
    }
    return taps;
}

// A destination row whose sampling row and columns all have fraction 0: the blend gives the
// top-left pixel itself, so the row is a gather of source pixels.
void GatherRow(const uint8_t* source, const std::vector<Tap>& columns, uint8_t* out) {
    for (const Tap& column : columns) {
        const uint8_t* pixel = source + column.first;
        out[0] = pixel[0];
        out[1] = pixel[1];
        out[2] = pixel[2];
        out += 3;
    }
}

// A destination row blended from two source rows.
void BlendRow(const uint8_t* top, const uint8_t* bottom, float fy, const std::vector<Tap>& columns,
              uint8_t* out) {
    for (const Tap& column : columns) {
        blend::Blend(top + column.first, bottom + column.first, top + column.second, bottom + column.second,
                     column.fraction, fy, out);
        out += 3;
    }
}

} // namespace

Pixel BilinearSample(const C24BitMap& picture, int32_t x, int32_t y, float fx, float fy) {
    if (picture.IsEmpty())
        return {};
    const blend::Rows rows(picture);
    const uint8_t* top = rows.At(y);
    const uint8_t* bottom = rows.At(int64_t{y} + 1);
    const ptrdiff_t left = rows.Column(x);
    const ptrdiff_t right = rows.Column(int64_t{x} + 1);
    Pixel sample;
    blend::Blend(top + left, bottom + left, top + right, bottom + right, fx, fy, sample.c.data());
    return sample;
}

bool ResizeBitMap(const C24BitMap& source, C24BitMap& destination, int32_t width, int32_t height) {
    if (!destination.Create(source.IsEmpty() ? 0 : width, height))
        return false;
    const float scaleX = static_cast<float>(source.nWidth) / static_cast<float>(width);
    const float scaleY = static_cast<float>(source.nHeight) / static_cast<float>(height);
    const blend::Rows rows(source);
    // A position depends only on its own axis, so each is worked out once.
    const std::vector<Tap> columns = AxisTaps(width, scaleX, [&](int64_t x) { return rows.Column(x); });
    const std::vector<Tap> lines =
        AxisTaps(height, scaleY, [](int64_t y) { return static_cast<ptrdiff_t>(y); });
    const bool wholeColumns =
        std::all_of(columns.begin(), columns.end(), [](const Tap& column) { return column.fraction == 0; });
    for (int32_t j = 0; j < height; ++j) {
        const Tap& line = lines[static_cast<size_t>(j)];
        uint8_t* out = destination.PixelAddress(0, j);
        if (wholeColumns && line.fraction == 0)
            GatherRow(rows.At(line.first), columns, out);
        else
            BlendRow(rows.At(line.first), rows.At(line.second), line.fraction, columns, out);
    }
    return true;
}

bool ResizeBmpFile(const std::string& sourcePath, const std::string& destinationPath, int32_t width,
                   int32_t height) {
    C24BitMap source;
    C24BitMap destination;
    return source.Load(sourcePath) && ResizeBitMap(source, destination, width, height) &&
           destination.Save(destinationPath);
}

} // namespace imgprc
