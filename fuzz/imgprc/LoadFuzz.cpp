// Arbitrary bytes as a BMP file: loading and measuring must never read or write out of bounds,
// and whatever loads must survive every operation of the library and write out again. The
// bytes live in a memory file, so the fuzzer leaves nothing on disk.
#include "imgprc/BinFile.h"
#include "imgprc/BitMap.h"
#include "imgprc/Contrast.h"
#include "imgprc/Resample.h"
#include "imgprc/Rotate.h"
#include "platform/fs/ReplaceFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A memory file and the path under which the loader opens it.
struct MemoryFile {
    int fd;
    std::string path;
};

MemoryFile MakeMemoryFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    return {fd, "/proc/self/fd/" + std::to_string(fd)};
}

void Rewrite(const MemoryFile& file, const uint8_t* data, size_t size) {
    if (ftruncate(file.fd, 0) != 0 || lseek(file.fd, 0, SEEK_SET) != 0 ||
        !zz::fs::WriteAll(file.fd, data, size))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const MemoryFile input = MakeMemoryFile("bmp-input");
    static const MemoryFile output = MakeMemoryFile("bmp-output");
    Rewrite(input, data, size);
    int32_t width = 0;
    int32_t height = 0;
    imgprc::GetBmpSize(input.path, width, height);

    imgprc::C24BitMap picture;
    if (!picture.Load(input.path))
        return 0;
    if (width != picture.nWidth || height != picture.nHeight)
        std::abort(); // the quick measure must agree with the loader on every file that loads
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
    Rewrite(output, nullptr, 0);
    if (!picture.WriteTo(output.fd) || !grey.WriteTo(output.fd))
        std::abort();
    // What was written reads back as the same picture.
    Rewrite(input, nullptr, 0);
    if (!picture.WriteTo(input.fd) || !other.Load(input.path) || other.nWidth != picture.nWidth ||
        other.nHeight != picture.nHeight)
        std::abort();
    return 0;
}
