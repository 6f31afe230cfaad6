/*
 * Checks the arguments against the standard's limits, then builds the data codewords, appends
 * error correction and writes the bitmap, in that order. Any refusal or failed write ends with
 * bmpPath unlinked, so an earlier file there cannot pass for the new symbol. A length of 0 or a
 * null path returns before the file system is touched.
 */
#include "barcode/symbolgen/Make.h"

#include "barcode/symbolgen/Pdf417Bitmap.h"
#include "barcode/symbolgen/Pdf417Codewords.h"
#include "barcode/symbolgen/Pdf417ErrorCorrection.h"

#include <unistd.h>

namespace symbolgen {
namespace {

bool WithinLimits(const unsigned char* data, std::int32_t length, std::int32_t columns, std::int32_t ecLevel,
                  std::int32_t rowHeight) {
    return data != nullptr && length > 0 && columns >= 1 && columns <= kMaxColumns && ecLevel >= 0 &&
           ecLevel <= kMaxEcLevel && rowHeight >= 1 && rowHeight <= kMaxRowHeight;
}

} // namespace

bool MakePdf417Image(const unsigned char* data, int length, int columns, int ecLevel, const char* bmpPath,
                     int rowHeight) {
    std::vector<std::int32_t> codewords = Pdf417DataCodewords(data, length, columns, ecLevel);
    if (codewords.empty())
        return false;
    Pdf417ErrorCorrection(ecLevel, codewords);
    // Error correction must already be appended, since the bitmap takes its row count from the
    // list's size divided by columns.
    return Pdf417WriteBitmap(columns, ecLevel, codewords, bmpPath, rowHeight);
}

} // namespace symbolgen

void Make(const unsigned char* data, std::int32_t length, const char* bmpPath, std::int32_t columns,
          std::int32_t ecLevel, std::int32_t rowHeight) {
    if (length == 0 || bmpPath == nullptr)
        return;
    if (!symbolgen::WithinLimits(data, length, columns, ecLevel, rowHeight) ||
        !symbolgen::MakePdf417Image(data, length, columns, ecLevel, bmpPath, rowHeight))
        unlink(bmpPath); // a stale symbol must not pass for the new one
}
