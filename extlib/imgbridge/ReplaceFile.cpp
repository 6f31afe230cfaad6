/*
 * Reads whole files into a string and replaces a destination through a new temporary file in its
 * folder: ReplaceFile has CreateTemporary make that file, lets the caller's function write it by
 * path, then renames it over the destination.
 */
#include "extlib/imgbridge/ReplaceFile.h"

#include "imgprc/BinFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace imgbridge {
namespace {

// Keeps the trailing slash so a file name can follow directly; a bare name gives an empty folder,
// which puts the temporary in the working directory.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new file beside destination, created with the usual mode (0666 less the umask) so that a
// new picture gets the permissions any other new file would.
std::string CreateTemporary(const std::string& destination) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    const std::string stem = FolderOf(destination) + ".imgbridge-" + std::to_string(getpid()) + "-";
    // O_EXCL fails with EEXIST on a taken name, which the next attempt changes; any other error
    // ends the search, and empty means no file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + std::to_string(counter++) + "-" + std::to_string(random()) + ".tmp";
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat existing {};
            if (stat(destination.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
                fchmod(fd, existing.st_mode & 07777);
            close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

} // namespace

bool ReadSource(const std::string& path, long long maxBytes, std::string& bytes) {
    imgprc::FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!file.IsOpen() || fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return false;
    bytes.resize(static_cast<size_t>(info.st_size));
    return imgprc::ReadFully(file.fd(), bytes.data(), bytes.size());
}

bool ReplaceFile(const std::string& destination, const std::function<bool(const std::string&)>& write) {
    if (destination.empty() || destination.back() == '/')
        return false;
    const std::string temporary = CreateTemporary(destination);
    if (temporary.empty())
        return false;
    // On a failed write or rename the temporary is removed and the destination stays as it was.
    if (write(temporary) && rename(temporary.c_str(), destination.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace imgbridge
