#include "barcode/symbolset/BmpOutput.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace symbolset {

bool SaveWholeBmp(const imgprc::C256BitMap& picture, const char* path) {
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    close(fd);
    if (picture.Save(temporary) && std::rename(temporary.c_str(), path) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

void RemoveFile(const char* path) {
    unlink(path);
}

} // namespace symbolset
