// Feeds arbitrary bytes to the preview of a photo value from a database (Qt's BMP reader, or
// the JPEG class's decoding): whatever the bytes, the picture is null or within the pixel limit.
#include "fuzz/Outcome.h"
#include "platform/app/Program.h"
#include "platform/jpeg/PhotoPicture.h"
#include "platform/picture/PictureLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Qt's readers held to the limit as in every program.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zz::app::AllowPicturesUpToTheLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray value(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage picture = zz::jpeg::PhotoPicture(value);
    if (!picture.isNull() && !zz::picture::SizeAllowed(picture.width(), picture.height()))
        std::abort();
    fuzz::TellPicture(picture);
    return 0;
}
