/*
 * Tests ReadTextFile. Text written as GB18030 must read back unchanged, and so must older GBK
 * bytes. A FIFO, a link to /dev/zero, a folder, a file one byte over kLargestTextFile and a
 * missing file must each raise zz::Exception with the caller's description in its message. A file
 * of exactly kLargestTextFile bytes is still read. Opening for ReadWrite fails when the file only
 * allows its owner to read.
 */
#include "platform/text/TextFile.h"
#include "platform/text/Exception.h"
#include "platform/text/Text.h"
#include "tests/harness/Files.h"
#include "tests/harness/NoHang.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zz::text::ReadTextFile;

TEST(TextFile, WhatIsWrittenInGb18030ReadsBackAsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("names.txt");
    for (const QString& name : zz::test::NamesValidInBothEncodings()) {
        zz::test::WriteBytes(path, zz::text::EncodeGb18030(name + QStringLiteral("\r\n")));
        // Each name is valid in both encodings, so this equality shows the file is taken as
        // GB18030 throughout.
        EXPECT_EQ(ReadTextFile(path, "names"), name + QStringLiteral("\r\n")) << name.toStdString();
    }
    // The Windows version's GBK bytes of 图片.
    zz::test::WriteBytes(path, QByteArray("\xCD\xBC\xC6\xAC"));
    EXPECT_EQ(ReadTextFile(path, "names"), QStringLiteral("图片"));
}

TEST(TextFile, OnlyARegularFileWithinTheLimitIsRead) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.ini");
    zz::test::MakeFifo(fifo);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    QFile big(dir.filePath("big.ini"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(zz::text::kLargestTextFile + 1)); // sparse
    big.close();
    zz::test::WriteBytes(dir.filePath("limit.ini"), QByteArray(zz::text::kLargestTextFile, 'a'));
    // A file of exactly kLargestTextFile single-byte characters reads as that many characters, so
    // the limit is inclusive.
    EXPECT_EQ(ReadTextFile(dir.filePath("limit.ini"), "limit").size(), zz::text::kLargestTextFile);
    for (const char* name : {"fifo.ini", "zero.ini", "folder.ini", "big.ini", "missing.ini"}) {
        zz::test::ReturnsWithoutBlocking(
            [&] {
                try {
                    // The second argument describes the file for the error text, and the catch
                    // below checks that it appears in the message.
                    ReadTextFile(dir.filePath(name), QStringLiteral("设置文件"));
                    ADD_FAILURE() << name << " was read";
                } catch (const zz::Exception& e) {
                    EXPECT_TRUE(e.message().contains(QStringLiteral("设置文件"))) << name;
                }
            },
            [&] { zz::test::ReleaseFifo(fifo); });
    }
}

TEST(TextFile, ReadWriteAlsoRequiresThatTheFileCanBeWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.ini");
    zz::test::WriteBytes(path, "x");
    // Only the owner-read bit is left, so a plain read succeeds while opening for writing fails
    // for a non-root user.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    EXPECT_EQ(ReadTextFile(path, "locked"), "x");
    if (geteuid() != 0) { // root writes any file
        EXPECT_THROW(ReadTextFile(path, "locked", QIODevice::ReadWrite), zz::Exception);
    }
}
