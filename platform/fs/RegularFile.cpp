#include "platform/fs/RegularFile.h"

#include "platform/text/Exception.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz::fs {

void OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, qint64 maxBytes,
                     const QString& what) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (stat(name.constData(), &before) != 0)
        throw Exception(QStringLiteral("无法打开%1：文件不存在。").arg(what));
    if (!S_ISREG(before.st_mode))
        throw Exception(QStringLiteral("无法打开%1：它不是普通文件。").arg(what));
    if (before.st_size > maxBytes)
        throw Exception(QStringLiteral("无法打开%1：文件大于 %2 字节。").arg(what).arg(maxBytes));
    // Without blocking, should the entry have been replaced by a FIFO since; checked again below.
    const int flags = (mode & QIODevice::WriteOnly) ? O_RDWR : O_RDONLY;
    const int fd = open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 || fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size > maxBytes ||
        fcntl(fd, F_SETFL, flags) != 0) {
        if (fd >= 0)
            close(fd);
        throw Exception(QStringLiteral("无法打开%1。").arg(what));
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        close(fd);
        throw Exception(QStringLiteral("无法打开%1：%2").arg(what, file.errorString()));
    }
}

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes, const QString& what,
                           QIODevice::OpenMode mode) {
    QFile file;
    OpenRegularFile(file, path, mode, maxBytes, what);
    // By the file's own size, checked against the limit on opening: a read of the limit at once
    // reserves all of it (4 GiB of address space for a workbook of a few kilobytes). A byte more
    // than the size tells a file grown since, whose rest comes in pieces up to the limit.
    constexpr qint64 kPiece = 1024 * 1024;
    QByteArray bytes;
    for (qint64 wanted = file.size() + 1; bytes.size() <= maxBytes; wanted = kPiece) {
        const QByteArray piece = file.read(std::min(wanted, maxBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError || bytes.size() > maxBytes)
        throw Exception(QStringLiteral("无法读取%1。").arg(what));
    return bytes;
}

} // namespace zz::fs
