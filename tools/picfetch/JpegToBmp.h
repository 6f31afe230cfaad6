#pragma once

#include <QString>

namespace picfetch {

// Decodes the JPEG file at source and writes it as a 24-bit BMP file at destination,
// creating or replacing it (through a temporary file beside it, so a failure never leaves a
// half-written picture). Raises zz::Exception when the JPEG cannot be read or the BMP cannot
// be written.
void JpegFileToBmpFile(const QString& source, const QString& destination);

} // namespace picfetch
