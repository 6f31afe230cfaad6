/*
 * Reads a whole regular file into Scratch memory, which may reuse a block the thread kept from an
 * earlier conversion.
 */
#include "extlib/imgbridge/SourceFile.h"

#include "imgprc/BinFile.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace imgbridge {

bool ReadSource(const std::string& path, long long maxBytes, Scratch& bytes) {
    // O_NONBLOCK keeps open from waiting for a FIFO's writer; S_ISREG then rejects it.
    imgprc::FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file.IsOpen() || fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return false;
    bytes = Scratch(static_cast<size_t>(info.st_size));
    return !bytes.empty() && imgprc::ReadFully(file.fd(), bytes.data(), bytes.size());
}

} // namespace imgbridge
