#include "platform/fs/Files.h"

#include "platform/fs/ReplaceFile.h"

#include <QDir>
#include <QFile>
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
    return ReplaceFileWith(QFile::encodeName(path).toStdString(), bytes.constData(), size_t(bytes.size()),
                           permissions == 0 ? kKeepMode : permissions);
}

bool CanCreateFileIn(const QString& folder) {
    return CanCreateFileIn(QFile::encodeName(folder).toStdString());
}

bool CopyWholeFile(const QString& from, const QString& to) {
    QByteArray bytes;
    return ReadWholeFile(from, bytes) && WriteFileAtomic(to, bytes);
}

bool CopyToNewFile(const QString& from, const QString& to) {
    QByteArray bytes;
    return ReadWholeFile(from, bytes) && CreateNewFile(QFile::encodeName(to).toStdString(), [&](int fd) {
               return WriteAll(fd, bytes.constData(), size_t(bytes.size()));
           });
}

std::unique_ptr<QTemporaryDir> MakeWorkDir() {
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/zhengzhao-XXXXXX");
    if (!dir->isValid())
        return nullptr;
    return dir;
}

} // namespace zz::fs
