#include "barcode/symbolset/LinearImage.h"

#include "barcode/symbolset/LinearBarcode.h"
#include "platform/fs/ReplaceFile.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace symbolset {

int32_t ScannedWidth(const imgprc::C256BitMap& canvas) {
    if (canvas.IsEmpty())
        return 0;
    const uint8_t* row = canvas.PixelAddress(0, canvas.nHeight < 21 ? canvas.nHeight - 1 : 20);
    for (int32_t x = canvas.nWidth - 1; x >= 1; --x)
        if (row[x] == 0)
            return x + 1;
    return 0;
}

bool DrawLinearImage(const BarcodeJob& job, imgprc::C256BitMap& picture) {
    LinearBarcode barcode;
    barcode.left = 0;
    barcode.module = 1;
    barcode.text = job.text;
    barcode.angle = 0.0;
    barcode.height = job.height;
    barcode.top = 0;
    barcode.type = job.type;
    const Pattern pattern = barcode.BuildPattern();
    if (pattern.empty())
        return false;

    // A symbol wider than the usual canvas is drawn whole rather than cut off unreadable.
    imgprc::C256BitMap canvas;
    const int32_t canvasWidth = std::max(CanvasWidth, PatternWidth(pattern, barcode.widths));
    if (!canvas.Create(canvasWidth, job.height))
        return false;
    std::memset(canvas.pBits.get(), 255, static_cast<size_t>(canvas.nLineBytes) * canvas.nHeight);
    barcode.DrawBars(pattern, canvas);

    const int32_t width = ScannedWidth(canvas);
    if (width == 0 || !picture.Create(width, job.height))
        return false;
    for (int32_t y = 0; y < job.height; ++y)
        std::memcpy(picture.PixelAddress(0, y), canvas.PixelAddress(0, y), width);
    return true;
}

void MakeLinearImage(const BarcodeJob& job) {
    imgprc::C256BitMap picture;
    // The symbol gets the mode any new file of the caller gets, whatever was at the path before.
    const int mode = static_cast<int>(zz::fs::UsualFileMode());
    if (!DrawLinearImage(job, picture) ||
        !zz::fs::ReplaceFile(
            job.path, [&picture](int fd) { return picture.WriteTo(fd); }, mode))
        unlink(job.path); // a stale symbol must not pass for the new one
}

} // namespace symbolset
