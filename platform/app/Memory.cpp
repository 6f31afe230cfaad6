#include "platform/app/Memory.h"

#include <malloc.h>

namespace zz::app {

namespace {

// A decoded photo, its bitmap file and the library's working copies are some hundred KiB to
// tens of MiB each. With the allocator's sliding limits each photo's buffers were mapped and
// unmapped, or the heap's top cut back and grown again, for every photo: most of a fetch's time
// went on zeroing fresh pages in the kernel. Pictures larger than this still get memory of
// their own, returned when freed.
constexpr int kOwnMappingFrom = 64 << 20;
// Free memory kept at the heap's top for the next photo before any is given back.
constexpr int kKeptFree = 128 << 20;

} // namespace

void KeepPhotoMemory() {
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
}

} // namespace zz::app
