/*
 * Gives a picture rows of its own in Scratch memory, laid out as a BMP stores them.
 */
#include "extlib/imgbridge/Picture.h"

#include <cstring>

namespace imgbridge {

bool Picture::OwnRows(int32_t width, int32_t height) {
    // Each row is rounded up to whole 4-byte words: a width of 5 needs 15 bytes and gets 16.
    const int32_t lineBytes = (width * 3 + 3) / 4 * 4;
    memory = Scratch(size_t(lineBytes) * size_t(height));
    if (memory.empty())
        return false;
    pixels = {memory.data(), width, height, lineBytes};
    if (lineBytes > width * 3)
        for (int32_t row = 0; row < height; ++row)
            std::memset(memory.data() + size_t(lineBytes) * size_t(row) + size_t(width) * 3, 0,
                        size_t(lineBytes - width * 3));
    return true;
}

} // namespace imgbridge
