#pragma once

#include <Magick++.h>
#include <functional>
#include <string>

namespace imgbridge {

// PNG files as Magick's PNG coder writes them (asked to leave out its time chunks), made with
// libpng on the calling thread alone: Magick's coder lets one thread of a process write PNG at a
// time, so lanes converting to PNG waited for each other; and it copies a grey picture into an
// indexed one, which a picture as large as a camera's cannot afford beside its own. Covered are
// the pictures from JPEG and BMP files that the coder writes as 8-bit RGB (more than 256
// colours) or as grey (every pixel grey; 1, 2 or 4 bits when every level fits them): opaque,
// each sample a whole 8-bit value, Magick's defaults for gamma, primaries, rendering intent and
// background, no page offset, a resolution per inch or per centimetre or none, no profile but
// EXIF, no property but comments and EXIF tags (beside those the coder leaves out). Every other
// picture is left to Magick's coder. The picture is only read, a row at a time (its property
// and profile lists are walked).
enum class PngOutcome { Written, Failed, LeftToMagick };

// Receives the file's bytes in order; false stops the writing.
using PngSink = std::function<bool(const char* bytes, size_t length)>;

// The file of picture, handed to sink.
PngOutcome EncodePng(Magick::Image& picture, const PngSink& sink);

// Creates or replaces the file at path with the PNG file of picture, through the suite's write
// helper (nothing written unless Written).
PngOutcome WritePng(Magick::Image& picture, const std::string& path);

} // namespace imgbridge
