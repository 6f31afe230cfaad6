#pragma once

#include <cstddef>

// Magick's pixel caches come out of limits of the whole process (memory, then a cache file on
// disk), which the system's policy may lower further. Pictures decoded on several threads at
// once would exhaust them together, and a picture that finds them exhausted fails ("cache
// resources exhausted"). So every picture that Magick decodes first takes its share of those
// limits, and waits while the pictures of other threads hold too much of them.
namespace imgbridge {

class MagickShare {
public:
    MagickShare() = default;
    // The share of a picture of columns x rows pixels: taken once it fits beside the shares other
    // threads hold, or at once when none is held, so a picture that needs all the limits runs
    // alone rather than never.
    MagickShare(size_t columns, size_t rows);
    ~MagickShare();
    MagickShare(MagickShare&& other) noexcept;
    MagickShare& operator=(MagickShare&& other) noexcept;
    MagickShare(const MagickShare&) = delete;
    MagickShare& operator=(const MagickShare&) = delete;

    // The bytes Magick's limits allow the pixel caches of all threads together, as they are in
    // force now (the system's policy and the environment applied).
    static long long Budget();

private:
    void GiveBack();

    long long bytes_ = 0;
};

} // namespace imgbridge
