#include "barcode/symbolset/Make.h"

#include "barcode/symbolset/LinearImage.h"

#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int32_t MaxHeight = 10000;

// Copies text with its NUL into field; false when it does not fit.
template <size_t N> bool CopyField(char (&field)[N], const char* text) {
    const size_t length = strnlen(text, N);
    if (length == N)
        return false;
    std::memcpy(field, text, length + 1);
    return true;
}

} // namespace

__attribute__((visibility("default"))) void Make(const char* text, int32_t type, int32_t height,
                                                 const char* bmpPath) {
    symbolset::BarcodeJob job{};
    if (bmpPath == nullptr || !CopyField(job.path, bmpPath))
        return;
    if (text == nullptr || !CopyField(job.text, text) || height < 1 || height > MaxHeight) {
        unlink(job.path); // a stale symbol must not pass for the new one
        return;
    }
    job.height = height;
    job.type = type;
    symbolset::MakeLinearImage(job);
}
