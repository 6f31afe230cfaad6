#include "barcode/symbolset/BmpOutput.h"

#include "barcode/NewFileMode.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace symbolset {

bool SaveWholeBmp(const imgprc::C256BitMap& picture, const char* path) {
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; the symbol gets the mode any new file of the caller gets.
    const bool madeReadable = fchmod(fd, barcode::NewFileMode()) == 0;
    close(fd);
    if (madeReadable && picture.Save(temporary) && std::rename(temporary.c_str(), path) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

void RemoveFile(const char* path) {
    unlink(path);
}

} // namespace symbolset
