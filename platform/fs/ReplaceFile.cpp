#include "platform/fs/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zz::fs {
namespace {

unsigned ReadUmask() {
    unsigned mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(status);
    }
    return mask;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Unpredictable, so another user cannot plant links at the names; O_EXCL keeps a guessed one safe.
std::string RandomSuffix() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// A new empty file beside path, open for writing; {} when none can be made.
struct Temporary {
    std::string name;
    int fd = -1;
};

std::string TemporaryName(const std::string& path) {
    return FolderOf(path) + ".zz-" + RandomSuffix() + ".tmp";
}

Temporary CreateTemporary(const std::string& path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = TemporaryName(path);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return {std::move(name), fd};
        if (errno != EEXIST)
            break;
    }
    return {};
}

// An unnamed file in path's folder (O_TMPFILE), or -1 where the file system has none or the
// process cannot name one later (no /proc to link it from).
int OpenUnnamed(const std::string& path) {
    static const bool canLink = access("/proc/self/fd", X_OK) == 0;
    if (!canLink)
        return -1;
    const std::string folder = FolderOf(path);
    return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the complete unnamed file fd its name: path itself in one step when nothing is there
// (linkat never replaces an entry and never follows a link planted at path); otherwise, when
// replacing, a random name beside path that is then renamed over it.
bool Publish(int fd, const std::string& path, bool replace) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST || !replace)
        return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = TemporaryName(path);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (rename(name.c_str(), path.c_str()) == 0)
                return true;
            unlink(name.c_str());
            return false;
        }
        if (errno != EEXIST)
            break;
    }
    return false;
}

mode_t ModeFor(const std::string& path, int mode) {
    if (mode >= 0)
        return static_cast<mode_t>(mode & 07777);
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return static_cast<mode_t>(UsualFileMode());
}

bool WriteTemporary(const Temporary& temporary, const std::string& path,
                    const std::function<bool(int fd)>& write, int mode) {
    const bool written = fchmod(temporary.fd, ModeFor(path, mode)) == 0 && write(temporary.fd);
    return close(temporary.fd) == 0 && written;
}

// The content goes first into an unnamed file, which gets its name only once it is complete:
// nothing is left behind on any failure, and a new file costs no rename. Where unnamed files
// are not available, a named temporary created exclusively beside path takes its place.
bool Write(const std::string& path, const std::function<bool(int fd)>& write, int mode, bool replace) {
    if (path.empty() || path.back() == '/')
        return false;
    const int unnamed = OpenUnnamed(path);
    if (unnamed >= 0) {
        const bool done =
            fchmod(unnamed, ModeFor(path, mode)) == 0 && write(unnamed) && Publish(unnamed, path, replace);
        // Local file systems, the only ones with unnamed files, report write errors on write.
        close(unnamed);
        return done;
    }
    const Temporary temporary = CreateTemporary(path);
    if (temporary.fd < 0)
        return false;
    if (WriteTemporary(temporary, path, write, mode)) {
        const int moved = replace
                              ? rename(temporary.name.c_str(), path.c_str())
                              : static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, temporary.name.c_str(),
                                                         AT_FDCWD, path.c_str(), 1 /* RENAME_NOREPLACE */));
        if (moved == 0)
            return true;
    }
    unlink(temporary.name.c_str());
    return false;
}

} // namespace

unsigned UsualFileMode() {
    static const unsigned mode = 0666 & ~ReadUmask();
    return mode;
}

bool CanCreateFileIn(const std::string& folder) {
    if (folder.empty())
        return false;
    const Temporary temporary = CreateTemporary(folder.back() == '/' ? folder + "probe" : folder + "/probe");
    if (temporary.fd < 0)
        return false;
    close(temporary.fd);
    unlink(temporary.name.c_str());
    return true;
}

bool WriteAll(int fd, const void* bytes, std::size_t count) {
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(fd, next, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReplaceFile(const std::string& path, const std::function<bool(int fd)>& write, int mode) {
    return Write(path, write, mode, true);
}

bool ReplaceFileWith(const std::string& path, const void* bytes, std::size_t count, int mode) {
    return ReplaceFile(
        path, [&](int fd) { return WriteAll(fd, bytes, count); }, mode);
}

bool CreateNewFile(const std::string& path, const std::function<bool(int fd)>& write, int mode) {
    return Write(path, write, mode, false);
}

} // namespace zz::fs
