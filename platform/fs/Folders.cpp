/*
 * Supplies folder paths, each normally ending in "/": the program and start folders, two
 * owner-only folders under the user's generic data location, home, and a runtime folder for
 * sockets. The first four are derived on first call and cached in file-level optionals. A Set call
 * fills that cache, so before the first call it replaces derivation and after it replaces the
 * cached value.
 */
#include "platform/fs/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zz::fs {
namespace {

// Each stays empty until its getter's first call or its Set function.
std::optional<QString> startDir, programDir, driveCDir, systemDir;

// Creates base/zhengzhao/name, then sets owner-only permissions; on every call this also narrows
// an existing folder back to 0700.
QString PrivateFolder(const char* name) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString path = base + "/zhengzhao/" + name;
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return WithSlash(path);
}

// A folder that is this user's alone: a real folder (not a link), owned by the user, closed
// to everyone else.
bool IsPrivateFolder(const QByteArray& path) {
    // lstat refuses a link instead of following it. The mode must be exactly 0700, so 0750 fails,
    // and an unset variable gives an empty path that fails too.
    struct stat info {};
    return !path.isEmpty() && lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 0777) == 0700;
}

} // namespace

// "a" becomes "a/", while "a/" and "" are returned as they are.
QString WithSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString ProgramDir() {
    if (!programDir)
        programDir = WithSlash(QCoreApplication::applicationDirPath());
    return *programDir;
}

// The current folder at the first call, which is the start folder only if nothing changed it
// before.
QString StartDir() {
    if (!startDir)
        startDir = WithSlash(QDir::currentPath());
    return *startDir;
}

QString DriveCDir() {
    if (!driveCDir)
        driveCDir = PrivateFolder("drive-c");
    return *driveCDir;
}

QString SystemDir() {
    if (!systemDir)
        systemDir = PrivateFolder("system");
    return *systemDir;
}

bool IsSameFolder(const QString& a, const QString& b) {
    // canonicalFilePath is empty for a missing path, so if either is missing both are compared as
    // cleaned text.
    const QString realA = QFileInfo(a).canonicalFilePath(), realB = QFileInfo(b).canonicalFilePath();
    if (!realA.isEmpty() && !realB.isEmpty())
        return realA == realB;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

QString HomeDir() {
    return WithSlash(QDir::homePath());
}

// Not cached: the variable is checked again on each call.
QString RuntimeDir() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (IsPrivateFolder(runtime))
        return WithSlash(QFile::decodeName(runtime));
    return PrivateFolder("run");
}

void SetStartDir(const QString& folder) {
    startDir = WithSlash(folder);
}
void SetProgramDir(const QString& folder) {
    programDir = WithSlash(folder);
}
void SetDriveCDir(const QString& folder) {
    driveCDir = WithSlash(folder);
}
void SetSystemDir(const QString& folder) {
    systemDir = WithSlash(folder);
}

} // namespace zz::fs
