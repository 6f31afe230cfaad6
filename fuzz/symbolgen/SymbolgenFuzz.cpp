// Fuzzes Make: the first three bytes choose columns, level and row height (valid and invalid
// values), the rest is the data. A written file must be exactly as long as its header says.
#include "barcode/symbolgen/Make.h"
#include "fuzz/ScratchFolder.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string& OutputPath() {
    static const std::string path = fuzz::ScratchFolder() + "/symbol.bmp";
    return path;
}

// Bytes 250 to 255 pick the six unusual heights in order, so 250 gives 0 and 255 gives INT_MAX;
// every other byte gives 1 to 6, as 10 gives 1 + 10 % 6 = 5.
int RowHeight(std::uint8_t choice) {
    static const int unusual[] = {0, -1, 1000, 1001, INT_MIN, INT_MAX};
    constexpr int kUnusual = sizeof unusual / sizeof unusual[0];
    return choice >= 256 - kUnusual ? unusual[choice - (256 - kUnusual)] : 1 + choice % 6;
}

// No file means Make wrote nothing, which passes; a file must start with BM and its little-endian
// size field must equal its size on disk, and it is removed so the next input starts without it.
void CheckWrittenFile() {
    FILE* file = std::fopen(OutputPath().c_str(), "rb");
    if (file == nullptr)
        return;
    unsigned char header[6] = {};
    const std::size_t read = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    struct stat info {};
    stat(OutputPath().c_str(), &info);
    const std::uint32_t bfSize =
        header[2] | header[3] << 8 | header[4] << 16 | std::uint32_t(header[5]) << 24;
    if (read != sizeof header || header[0] != 'B' || header[1] != 'M' ||
        bfSize != std::uint64_t(info.st_size))
        std::abort();
    unlink(OutputPath().c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 3)
        return 0;
    // The signed cast makes bytes from 128 up negative, so columns run from -33 to 33 (0xFF gives
    // -1) and the level from -10 to 10.
    const int columns = static_cast<std::int8_t>(bytes[0]) % 34;
    const int ecLevel = static_cast<std::int8_t>(bytes[1]) % 11;
    const int rowHeight = RowHeight(bytes[2]);
    const int length = static_cast<int>(size - 3);
    Make(length == 0 ? nullptr : bytes + 3, length, OutputPath().c_str(), columns, ecLevel, rowHeight);
    CheckWrittenFile();
    return 0;
}
