#include "platform/fs/Files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zz::fs {

QString FindNoCase(const QString& folder, const QString& name) {
    if (QFileInfo::exists(QDir(folder).filePath(name)))
        return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList sorted = entries;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    for (const QString& entry : sorted)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return QString();
}

QStringList ListFiles(const QString& folder, const QString& suffix) {
    QStringList files;
    const QFileInfoList infos = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : infos) {
        const QString name = info.fileName();
        if (!suffix.isEmpty()) {
            const qsizetype dot = name.lastIndexOf(u'.');
            if (dot < 0 || name.mid(dot + 1).compare(suffix, Qt::CaseInsensitive) != 0)
                continue;
        }
        files << name;
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    return files;
}

bool RenameNoReplace(const QString& from, const QString& to) {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    return syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(),
                   1 /* RENAME_NOREPLACE */) == 0;
}

bool ReadWholeFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, int permissions) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions != 0)
        file.setPermissions(QFileDevice::Permissions(
            ((permissions & 0400) ? QFileDevice::ReadOwner | QFileDevice::ReadUser
                                  : QFileDevice::Permissions()) |
            ((permissions & 0200) ? QFileDevice::WriteOwner | QFileDevice::WriteUser
                                  : QFileDevice::Permissions()) |
            ((permissions & 0040) ? QFileDevice::ReadGroup : QFileDevice::Permissions()) |
            ((permissions & 0020) ? QFileDevice::WriteGroup : QFileDevice::Permissions()) |
            ((permissions & 0004) ? QFileDevice::ReadOther : QFileDevice::Permissions()) |
            ((permissions & 0002) ? QFileDevice::WriteOther : QFileDevice::Permissions())));
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

bool CopyWholeFile(const QString& from, const QString& to) {
    QByteArray bytes;
    return ReadWholeFile(from, bytes) && WriteFileAtomic(to, bytes);
}

std::unique_ptr<QTemporaryDir> MakeWorkDir() {
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zhengzhao-XXXXXX");
    if (!dir->isValid())
        return nullptr;
    return dir;
}

} // namespace zz::fs
