#pragma once

#include "barcode/symbolset/Pattern.h"
#include "imgprc/BitMap.h"

#include <cstdint>
#include <string>

// A linear barcode: its text and symbology, and how its pattern is laid out on a canvas.
namespace symbolset {

class LinearBarcode {
public:
    int32_t height = 0; // bar height in pixels
    int32_t top = 0;    // added to every y coordinate
    int32_t left = 0;   // added to every x coordinate
    int32_t module = 1; // narrow width in pixels
    std::string text;
    double ratio = 2.0; // wide-to-narrow ratio
    double angle = 0.0; // rotation of the drawing in degrees
    int32_t type = 14;  // row of SymbologyTable
    ModuleWidthSet widths{};

    // Sets the widths, trims the text of a digits-only type (the trimmed text replaces it) and
    // returns the symbology's pattern: empty for an unknown type or a text it cannot encode.
    Pattern BuildPattern();

    // m0 … m3 from the module and the ratio, which is first held to the symbology's range
    // (and stored back).
    void ModuleWidths();

    // Paints the pattern's bars black from x = 0, each element as one rectangle: a full bar
    // over rows 0 to height, a short bar over rows 0 to two fifths of it. Spaces paint nothing.
    void DrawBars(std::string_view pattern, imgprc::C256BitMap& canvas) const;
};

// (x, y) turned by angle (radians): X = floor(x cos a + y sin a), Y = floor(y cos a - x sin a).
imgprc::Point RotatePoint(int32_t x, int32_t y, double angle);

imgprc::Point OffsetPoint(imgprc::Point point, int32_t dx, int32_t dy);

} // namespace symbolset
