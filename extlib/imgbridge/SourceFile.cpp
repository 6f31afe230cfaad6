#include "extlib/imgbridge/SourceFile.h"

#include "imgprc/BinFile.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace imgbridge {

bool ReadSource(const std::string& path, long long maxBytes, std::string& bytes) {
    imgprc::FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!file.IsOpen() || fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return false;
    bytes.resize(static_cast<size_t>(info.st_size));
    return imgprc::ReadFully(file.fd(), bytes.data(), bytes.size());
}

} // namespace imgbridge
