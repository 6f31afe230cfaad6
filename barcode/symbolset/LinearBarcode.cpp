/*
 * Turns a LinearBarcode's text into a pattern and paints that pattern on a canvas. BuildPattern
 * first sets the widths through ModuleWidths, then looks the type up in SymbologyTable and hands
 * the text to that row's encoder. DrawBars walks the pattern from left to right, turns each
 * element's corners, shifts them by left and top, and fills the rectangle. DrawBars reads widths,
 * so ModuleWidths or BuildPattern must run before it.
 */
#include "barcode/symbolset/LinearBarcode.h"

#include "barcode/symbolset/SymbologyTable.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace symbolset {

namespace {

// The ratio range of a symbology; types without one take the ratio as it is.
struct RatioRange {
    double low;
    double high;
};

std::optional<RatioRange> RatioRangeOf(int32_t type) {
    if (type == 2)
        return RatioRange{2.25, 3.0};
    // Type 2 is held to 2.25-3.0, and types 0, 1, 3, 4 and 12-19 are held to 2.0-3.0. Every other
    // type keeps its ratio as it is, even one below 2.
    if (type == 0 || type == 1 || type == 3 || type == 4 || (type >= 12 && type <= 19))
        return RatioRange{2.0, 3.0};
    return std::nullopt;
}

// The degrees-to-radians factor as the drawing has always used it (pi to seven places).
constexpr double RadiansPerDegree = 3.1415926 / 180;

} // namespace

Pattern LinearBarcode::BuildPattern() {
    // The widths are set before the type check, so they are filled in even for an unknown type.
    ModuleWidths();
    if (type < 0 || type >= static_cast<int32_t>(SymbologyTable.size()))
        return {};
    const Symbology& symbology = SymbologyTable[type];
    // The trimmed text is stored back in text, which is why a caller sees it changed.
    if (symbology.digitsOnly)
        text = TrimText(text);
    return symbology.encode(text);
}

void LinearBarcode::ModuleWidths() {
    if (const std::optional<RatioRange> range = RatioRangeOf(type))
        ratio = std::clamp(ratio, range->low, range->high);
    // m1 = floor(module × ratio), m2 = 3·m1/2 in integer division, and m3 = 2·m1. For example,
    // module 2 and ratio 2.25 give m1 = 4, m2 = 6, m3 = 8. Each cast to uint8_t keeps only the low
    // eight bits.
    const auto m1 = static_cast<int32_t>(std::floor(module * ratio));
    widths = {static_cast<uint8_t>(module), static_cast<uint8_t>(m1), static_cast<uint8_t>(3 * m1 / 2),
              static_cast<uint8_t>(2 * m1)};
}

void LinearBarcode::DrawBars(std::string_view pattern, imgprc::C256BitMap& canvas) const {
    const double radians = angle * RadiansPerDegree;
    int32_t x = 0;
    for (char element : pattern) {
        const ElementProps props = BarProps(element, widths);
        canvas.bPaint = props.kind == ElementKind::Space ? 0 : 1;
        // A short bar ends at 2·height/5 in integer division: a height of 50 gives row 20.
        const int32_t bottom = props.kind == ElementKind::ShortBar ? 2 * height / 5 : height;
        // right is inclusive, so an element of width w covers columns x to x+w-1.
        const int32_t right = x + props.width - 1;
        std::array<imgprc::Point, 4> corners = {{{x, 0}, {x, bottom}, {right, bottom}, {right, 0}}};
        // Each corner is turned about (0, 0) before the offset, so the symbol turns around its own
        // top-left corner and is then moved to (left, top).
        for (imgprc::Point& corner : corners)
            corner = OffsetPoint(RotatePoint(corner.x, corner.y, radians), left, top);
        canvas.FillRect(corners);
        x += props.width;
    }
}

imgprc::Point RotatePoint(int32_t x, int32_t y, double angle) {
    if (angle == 0)
        return {x, y}; // what the formula gives, without two calls of the maths library a corner
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // floor rather than rounding: on a quarter turn a value just below a whole number drops to the
    // next lower integer.
    return {static_cast<int32_t>(std::floor(x * c + y * s)), static_cast<int32_t>(std::floor(y * c - x * s))};
}

imgprc::Point OffsetPoint(imgprc::Point point, int32_t dx, int32_t dy) {
    return {point.x + dx, point.y + dy};
}

} // namespace symbolset
