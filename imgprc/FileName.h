#pragma once

#include <QString>

// Taking picture paths apart and naming picture types as the conversion library takes them.
namespace imgprc {

// Picture type codes of the conversion library.
enum ImageFormat : unsigned char {
    FormatUnknown = 0,
    FormatBmp = 1,
    FormatGif = 2,
    FormatJpg = 3,
    FormatPng = 4,
    FormatTif = 6,
    FormatTga = 7,
    FormatPcx = 8,
    FormatRas = 15,
    FormatNoMatch = 16,
};

// The part of path after its last "/"; the whole path when it has none.
QString ExtractName(const QString& path);

// The part of name after its last "."; the whole name when it has none. A dot in a folder
// name counts when the file name has none (callers rely on it as it is).
QString ExtractExt(const QString& name);

// path up to its last "." followed by suffix (which carries its own dot). Only a "." in the
// file name counts; a file name without one gets suffix appended, so the result always stays
// in path's folder.
QString ChangeExt(const QString& path, const QString& suffix);

// The code of an extension without its dot, compared exactly after upper-casing ASCII letters:
// "jpeg" and "tiff" are not recognised.
ImageFormat ExtToImageFormat(const QString& extension);

} // namespace imgprc
