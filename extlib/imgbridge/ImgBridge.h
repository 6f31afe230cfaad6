#pragma once

// The entries of the picture conversion library libimgbridge.so. Paths are NUL-terminated
// byte strings as the file system takes them; type codes are imgprc::ImageFormat values. Both
// return non-zero when the destination was written and 0 when nothing was written.
extern "C" {

// Writes the picture of source as a file of destinationType at destination (which may be the
// source itself). The source is recognised by its content; sourceType counts only for TGA,
// which has no signature. option: the JPEG quality for a JPEG destination, the TIFF
// compression code for a TIFF destination, unused otherwise.
int ImgToImg(const char* source, const char* destination, int sourceType, int destinationType, int option);

// Rewrites a picture: as a JPEG when the source is a JPEG or the destination ends in ".jpg",
// else in the type of the destination's extension.
int Mix2(const char* source, const char* destination);

using ImgToImgEntry = int (*)(const char*, const char*, int, int, int);
using Mix2Entry = int (*)(const char*, const char*);
}
