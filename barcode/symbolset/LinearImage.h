#pragma once

#include "imgprc/BitMap.h"

#include <cstdint>

// From a filled-in job to the barcode picture and its BMP file.
namespace symbolset {

// What the export hands to the drawing; all of it zero before it is filled.
struct BarcodeJob {
    int32_t height;
    char text[256]; // NUL-terminated
    int32_t type;   // row of SymbologyTable
    char path[256]; // NUL-terminated
};

// The narrowest canvas; a wider pattern gets a canvas as wide as it needs.
constexpr int32_t CanvasWidth = 1200;

// The width up to the last black pixel of the scan row: row 20, or the bottom row of a picture
// less than 21 pixels high. 0 when there is none; column 0 is not looked at.
int32_t ScannedWidth(const imgprc::C256BitMap& canvas);

// Draws the job's symbol at 1-pixel modules from x = 0 on a white canvas and crops the canvas
// right behind the last black pixel of the scan row (row 20, or the bottom row of a lower
// picture). False when the job's text gives no pattern in its symbology, or no memory.
bool DrawLinearImage(const BarcodeJob& job, imgprc::C256BitMap& picture);

// Draws the job's symbol and writes it as an 8-bit BMP file at the job's path. When there is no
// symbol to write or the write fails, no file is left at the path (one there before is removed),
// so the file's presence is the caller's sign of success.
void MakeLinearImage(const BarcodeJob& job);

} // namespace symbolset
