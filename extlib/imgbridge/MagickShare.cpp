#include "extlib/imgbridge/MagickShare.h"

#include <Magick++.h>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace imgbridge {
namespace {

// A pixel of Magick's 16-bit cache with its colour index (a grey or CMYK picture has one), and
// two caches of the picture at once: a decoder that turns its picture into another layout, or
// an encoder working on a copy, holds the old cache while it fills the new one.
constexpr long long kCacheBytesPerPixel = 8 + 2;
constexpr long long kCachesAtOnce = 2;

std::mutex guard;
std::condition_variable givenBack;
long long held = 0;

} // namespace

long long MagickShare::Budget() {
    const auto limit = [](MagickCore::ResourceType type) {
        return static_cast<long long>(std::min<MagickCore::MagickSizeType>(
            MagickCore::GetMagickResourceLimit(type), MagickCore::MagickSizeType(1) << 60));
    };
    return limit(MagickCore::MemoryResource) + limit(MagickCore::DiskResource);
}

MagickShare::MagickShare(size_t columns, size_t rows)
    : bytes_(static_cast<long long>(columns) * static_cast<long long>(rows) * kCacheBytesPerPixel *
             kCachesAtOnce) {
    const long long budget = Budget();
    std::unique_lock lock(guard);
    givenBack.wait(lock, [&] { return held == 0 || held + bytes_ <= budget; });
    held += bytes_;
}

MagickShare::~MagickShare() {
    GiveBack();
}

MagickShare::MagickShare(MagickShare&& other) noexcept : bytes_(std::exchange(other.bytes_, 0)) {}

MagickShare& MagickShare::operator=(MagickShare&& other) noexcept {
    if (this != &other) {
        GiveBack();
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void MagickShare::GiveBack() {
    if (bytes_ == 0)
        return;
    {
        const std::lock_guard lock(guard);
        held -= std::exchange(bytes_, 0);
    }
    givenBack.notify_all();
}

} // namespace imgbridge
