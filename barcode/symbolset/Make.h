#pragma once

#include <cstdint>

// The export of libsymbolset.so.
extern "C" {

// Writes text as a linear barcode of the symbology numbered type (0-22, see SymbologyTable),
// height pixels high, as an 8-bit grey BMP file at bmpPath: 1-pixel modules, no quiet zone,
// cropped right behind the last bar. Nothing is returned. When the arguments give no symbol (no
// text or path, a text the symbology cannot encode as given, a height outside 1 to 10,000, an
// unknown type, a text or path of 256 bytes or more) or the file cannot be written, no file is
// left at bmpPath (one there before is removed, except when the path itself is unusable).
void Make(const char* text, int32_t type, int32_t height, const char* bmpPath);
}
