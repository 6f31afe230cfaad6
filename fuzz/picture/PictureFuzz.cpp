// Feeds arbitrary bytes to Qt's picture readers as a user's picture file, with the pixel
// limit the programs set: whatever the bytes, reading the size and decoding either works or
// raises zz::Exception, and nothing larger than the limit ever comes back.
#include "fuzz/Outcome.h"
#include "fuzz/ScratchFolder.h"
#include "platform/app/Program.h"
#include "platform/fs/ReplaceFile.h"
#include "platform/picture/PictureLimits.h"
#include "platform/picture/PictureReader.h"
#include "platform/text/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Qt's readers held to the limit as in every program.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zz::app::AllowPicturesUpToTheLimit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::ScratchFolder() + "/photo";
    if (!zz::fs::ReplaceFileWith(path, reinterpret_cast<const char*>(data), size))
        std::abort();
    const QString file = QString::fromStdString(path);
    try {
        const QSize declared = zz::picture::ReadPictureSize(file);
        if (!zz::picture::SizeAllowed(declared.width(), declared.height()))
            std::abort();
        fuzz::TellOutcome(qHashMulti(1, std::bit_width(unsigned(declared.width())),
                                     std::bit_width(unsigned(declared.height()))));
    } catch (const zz::Exception& refusal) {
        fuzz::TellRefusal(refusal);
    }
    try {
        const QImage picture = zz::picture::ReadPicture(file);
        if (!zz::picture::SizeAllowed(picture.width(), picture.height()))
            std::abort();
        fuzz::TellPicture(picture);
    } catch (const zz::Exception& refusal) {
        fuzz::TellRefusal(refusal);
    }
    return 0;
}
