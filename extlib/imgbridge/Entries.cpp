/*
 * Checks the two paths for null, hands the work to ConvertPicture or RewritePicture, and reports
 * their outcome as 1 or 0.
 */
#include "extlib/imgbridge/ImgBridge.h"

#include "extlib/imgbridge/Convert.h"

// Nothing may leave the library but a status: its callers are C.
#define IMGBRIDGE_EXPORT __attribute__((visibility("default")))

extern "C" {

IMGBRIDGE_EXPORT int ImgToImg(const char* source, const char* destination, int sourceType,
                              int destinationType, int option) {
    if (source == nullptr || destination == nullptr)
        return 0;
    // Any exception is caught here and turned into 0, because the callers are C.
    try {
        return imgbridge::ConvertPicture(source, destination, sourceType, destinationType, option) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

IMGBRIDGE_EXPORT int Mix2(const char* source, const char* destination) {
    if (source == nullptr || destination == nullptr)
        return 0;
    try {
        return imgbridge::RewritePicture(source, destination) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
}
