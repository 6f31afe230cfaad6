/*
 * Thin checked wrappers over POSIX descriptors for the BMP code: FileHandle closes the descriptor
 * it owns, and GetBmpSize opens one, reads both headers with ReadFully and vets them before giving
 * the size.
 */
#include "imgprc/BinFile.h"

#include "imgprc/BitMap.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace imgprc {

FileHandle::~FileHandle() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool OpenBinFile(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return fd >= 0;
}

bool SeekFile(int fd, int64_t offset) {
    // lseek returns the new position, so its -1 on failure or any other position counts as false.
    return ::lseek(fd, offset, SEEK_SET) == offset;
}

bool ReadFully(int fd, void* buffer, size_t count) {
    auto* at = static_cast<char*>(buffer);
    while (count > 0) {
        const ssize_t got = ::read(fd, at, count);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file before count bytes arrive fails, as does any error other than an
        // interruption.
        if (got <= 0)
            return false;
        at += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

bool GetBmpSize(const std::string& path, int32_t& width, int32_t& height) {
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    BITMAPFILEHEADER fileHead{};
    BITMAPINFOHEADER infoHead{};
    // INT32_MIN is refused because std::abs of it does not fit int32; other negative heights mark
    // a top-down file.
    if (!file.IsOpen() || !ReadFully(file.fd(), &fileHead, sizeof fileHead) ||
        !ReadFully(file.fd(), &infoHead, sizeof infoHead) || fileHead.bfType != kBmpType ||
        infoHead.biSize < sizeof infoHead || infoHead.biWidth <= 0 || infoHead.biHeight == 0 ||
        infoHead.biHeight == INT32_MIN)
        return false;
    width = infoHead.biWidth;
    height = std::abs(infoHead.biHeight);
    return true;
}

} // namespace imgprc
