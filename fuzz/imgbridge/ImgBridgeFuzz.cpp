/*
 * Decodes the input as a picture in the format RecogniseFormat picks. Inputs that do not decode
 * are dropped. A decoded picture must write as BMP into the scratch folder and load back through
 * C24BitMap with the same width and height, or the target aborts.
 */
#include "extlib/imgbridge/Decode.h"
#include "extlib/imgbridge/Encode.h"
#include "extlib/imgbridge/PictureFormat.h"
#include "fuzz/ScratchFolder.h"
#include "imgprc/BitMap.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The path is built once, on first use, inside the scratch folder, which is removed at exit.
const std::string& OutputPath() {
    static const std::string path = fuzz::ScratchFolder() + "/picture.bmp";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const imgprc::ImageFormat format = imgbridge::RecogniseFormat(bytes, imgprc::FormatTga);
    auto picture = imgbridge::DecodePicture(bytes, format);
    if (!picture)
        return 0;
    if (!imgbridge::WritePicture(*picture, imgprc::FormatBmp, 0, OutputPath()))
        std::abort(); // a picture that decoded must always be writable
    imgprc::C24BitMap written;
    if (!written.Load(OutputPath()) || written.nWidth != static_cast<int32_t>(picture->columns()) ||
        written.nHeight != static_cast<int32_t>(picture->rows()))
        std::abort();
    // The BMP is removed after each run, so no picture from one input remains for the next.
    unlink(OutputPath().c_str());
    return 0;
}
