#pragma once

#include <Magick++.h>

// Magick's limits of the whole process lowered for a test, as a stricter system policy would
// lower them, and restored afterwards. The conversion library sets its own limits once, when
// it first needs Magick: start it before lowering them.
namespace imgbridge::test {

class LowerMagickLimits {
public:
    LowerMagickLimits(MagickCore::MagickSizeType memory, MagickCore::MagickSizeType disk)
        : memory_(MagickCore::GetMagickResourceLimit(MagickCore::MemoryResource)),
          disk_(MagickCore::GetMagickResourceLimit(MagickCore::DiskResource)) {
        MagickCore::SetMagickResourceLimit(MagickCore::MemoryResource, memory);
        MagickCore::SetMagickResourceLimit(MagickCore::DiskResource, disk);
    }
    ~LowerMagickLimits() {
        MagickCore::SetMagickResourceLimit(MagickCore::MemoryResource, memory_);
        MagickCore::SetMagickResourceLimit(MagickCore::DiskResource, disk_);
    }
    LowerMagickLimits(const LowerMagickLimits&) = delete;
    LowerMagickLimits& operator=(const LowerMagickLimits&) = delete;

private:
    MagickCore::MagickSizeType memory_;
    MagickCore::MagickSizeType disk_;
};

} // namespace imgbridge::test
