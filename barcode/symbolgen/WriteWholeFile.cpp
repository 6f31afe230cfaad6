/*
 * Writes a buffer to a uniquely named temporary beside the target and renames it over the target,
 * so the replacement lands whole. Every failure path unlinks the target, and the temporary once it
 * exists.
 */
#include "barcode/symbolgen/WriteWholeFile.h"

#include "barcode/NewFileMode.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace symbolgen {
namespace {

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure, so the loop cannot spin without progress.
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool WriteWholeFile(const std::uint8_t* bytes, std::size_t count, const char* path) {
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        RemoveFile(path);
        return false;
    }
    // mkstemp makes the file private; the symbol gets the mode any new file of the caller gets.
    const bool written = ::fchmod(fd, barcode::NewFileMode()) == 0 && WriteAll(fd, bytes, count);
    // Closed even after a failed write; a failing close also stops the rename.
    const bool closed = ::close(fd) == 0;
    if (written && closed && std::rename(temporary.c_str(), path) == 0)
        return true;
    ::unlink(temporary.c_str());
    RemoveFile(path);
    return false;
}

void RemoveFile(const char* path) {
    ::unlink(path);
}

} // namespace symbolgen
