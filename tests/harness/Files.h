#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// A test's own files, made and read back directly: a fixture may need any bytes at any path,
// which the suite's write helper is not for.
namespace zz::test {

// Writes bytes as the whole file at path.
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// Writes bytes as a new file of folder whose name is the raw bytes name, which need not be
// UTF-8 (GB18030 names from Windows archives), so no QString path can reach it.
inline void WriteBytesNamed(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path.toStdString();
    const bool written = write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    close(fd);
    ASSERT_TRUE(written) << path.toStdString();
}

// Removes the entry of folder (a file or an empty folder) whose name is the raw bytes name: a
// temporary folder cannot remove names that are not UTF-8 itself.
inline void RemoveNamed(const QString& folder, const QByteArray& name) {
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    if (unlink(path.constData()) != 0)
        rmdir(path.constData());
}

// The whole file at path; empty when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names whose GB18030 bytes are valid UTF-8 as well: a file written in GB18030 and read back
// by guessing shows 图片 as "ͼƬ", 学校, 小学 and 学院 in Cyrillic and Armenian, 模 as "ģ".
inline QStringList NamesValidInBothEncodings() {
    return {QStringLiteral("图片"), QStringLiteral("学校"), QStringLiteral("小学"),
            QStringLiteral("学院"), QStringLiteral("模"),   QStringLiteral("苑")};
}

// A FIFO at path: a reader that opens it blocks until a writer comes.
inline void MakeFifo(const QString& path) {
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// Opens the writing end of the FIFO at path once, so that a reader blocked on it goes on.
inline void ReleaseFifo(const QString& path) {
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        close(fd);
}

} // namespace zz::test
