// Arbitrary bytes as a BMP file: loading and measuring must never read or write out of bounds,
// and whatever loads must survive every operation of the library.
#include "imgprc/BinFile.h"
#include "imgprc/BitMap.h"
#include "imgprc/Contrast.h"
#include "imgprc/Resample.h"
#include "imgprc/Rotate.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// One scratch file per fuzzing process, rewritten for every input.
const std::string& ScratchPath() {
    static const std::string path = [] {
        char name[] = "/tmp/imgprc_load_fuzz_XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0)
            std::abort();
        ::close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = ScratchPath();
    {
        const imgprc::FileHandle file(::open(path.c_str(), O_WRONLY | O_TRUNC));
        if (!file.IsOpen() || !imgprc::WriteFully(file.fd(), data, size))
            std::abort();
    }
    int32_t width = 0;
    int32_t height = 0;
    imgprc::GetBmpSize(path, width, height);

    imgprc::C24BitMap picture;
    if (!picture.Load(path))
        return 0;
    imgprc::C24BitMap other;
    picture.RolRight90(other);
    picture.RolLeft90(other);
    picture.Rol180(other);
    imgprc::RolAngle(picture, other, 33);
    imgprc::ResizeBitMap(picture, other, 5, 3);
    imgprc::C256BitMap grey;
    imgprc::ToGray(picture, grey);
    imgprc::AdjustContrast(other.CopyFrom(picture), 20, -5);
    imgprc::AutoContrast(picture, -2, 8);
    if (!picture.Save(path))
        std::abort();
    return 0;
}
