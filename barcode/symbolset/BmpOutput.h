#pragma once

#include "imgprc/BitMap.h"

// Writing a barcode file so that the file at the path is either complete or absent.
namespace symbolset {

// Saves the picture beside path under a temporary name and renames it over path once it is
// complete, so nobody ever sees a partial file. False when any step fails; the temporary file
// is then gone and whatever was at path is untouched.
bool SaveWholeBmp(const imgprc::C256BitMap& picture, const char* path);

// Removes the file at path, if any, so that a stale symbol cannot pass for a new one.
void RemoveFile(const char* path);

} // namespace symbolset
