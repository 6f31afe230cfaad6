// Fuzzes Make: the first byte chooses the type (the 23 symbologies and a few unknown numbers),
// the second the height (valid and invalid values), the third whether text or path is missing;
// the rest is the text. A written file must be a complete 8-bit BMP of the asked height with
// black and white pixels only, no file may be written for an unknown type or a bad height, and
// no temporary file may be left beside it.
#include "barcode/symbolset/Make.h"
#include "fuzz/ScratchFolder.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string& OutputPath() {
    static const std::string path = fuzz::ScratchFolder() + "/symbol.bmp";
    return path;
}

int32_t Type(std::uint8_t choice) {
    return static_cast<int32_t>(choice % 27) - 2;
}

int32_t Height(std::uint8_t choice) {
    static const int32_t unusual[] = {0, -1, 10000, 10001, INT_MIN, INT_MAX};
    constexpr int kUnusual = sizeof unusual / sizeof unusual[0];
    return choice >= 256 - kUnusual ? unusual[choice - (256 - kUnusual)] : 1 + choice % 64;
}

std::uint32_t U32(const std::vector<unsigned char>& bytes, std::size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           std::uint32_t(bytes[offset + 3]) << 24;
}

int FilesInFolder() {
    DIR* dir = opendir(fuzz::ScratchFolder().c_str());
    if (dir == nullptr)
        std::abort();
    int count = 0;
    while (const dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ++count;
    closedir(dir);
    return count;
}

void CheckWrittenFile(int32_t type, int32_t height) {
    if (FilesInFolder() > 1)
        std::abort();
    FILE* file = std::fopen(OutputPath().c_str(), "rb");
    if (file == nullptr)
        return;
    if (type < 0 || type > 22 || height < 1 || height > 10000)
        std::abort();
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    if (bytes.size() < 1078 || bytes[0] != 'B' || bytes[1] != 'M' || U32(bytes, 2) != bytes.size() ||
        U32(bytes, 10) != 1078)
        std::abort();
    const std::uint32_t width = U32(bytes, 18);
    const std::uint32_t lineBytes = (width + 3) / 4 * 4;
    if (width < 2 || U32(bytes, 22) != std::uint32_t(height) || bytes.size() != 1078 + lineBytes * height)
        std::abort();
    for (std::uint32_t y = 0; y < std::uint32_t(height); ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char pixel = bytes[1078 + y * lineBytes + x];
            if (pixel != 0 && pixel != 255)
                std::abort();
        }
    unlink(OutputPath().c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const int32_t type = Type(data[0]);
    const int32_t height = Height(data[1]);
    const bool noText = data[2] == 0xff;
    const bool noPath = data[2] == 0xfe;
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    Make(noText ? nullptr : text.c_str(), type, height, noPath ? nullptr : OutputPath().c_str());
    CheckWrittenFile(type, height);
    return 0;
}
