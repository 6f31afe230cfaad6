/*
 * Exercises the desktop shell against real files in temporary folders. The cases are a shell
 * script started in a chosen working folder, a missing file, an uppercase suffix served by a
 * registered opener, and the recording fake installed through SetShell.
 */
#include "platform/shell/Shell.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zz::shell;

namespace {
QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    // Owner read, write and execute only, which is enough for isExecutable to let Open start it
    // directly.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}
} // namespace

TEST(Shell, OpenStartsAnExecutableDirectlyInTheGivenWorkingFolder) {
    QTemporaryDir programs, work;
    // A name with a blank and a ";" is a file name, never a command line.
    const QString script = WriteScript(programs, "my tool;x", "pwd > \"$PWD/where.txt\"\n");
    ASSERT_TRUE(shell().Open(script, work.path()));
    // startDetached returns before the script runs, so this polls up to 100 × 50 ms (five seconds)
    // for the script's output.
    for (int i = 0; i < 100 && !QFile::exists(work.filePath("where.txt")); ++i)
        QThread::msleep(50);
    QFile where(work.filePath("where.txt"));
    ASSERT_TRUE(where.open(QIODevice::ReadOnly));
    // The script wrote pwd into its working folder, so the file appears in work only if the start
    // honoured that folder; trimmed drops pwd's newline.
    EXPECT_EQ(QString::fromUtf8(where.readAll()).trimmed(), work.path());
}

TEST(Shell, OpenOfAMissingFileDoesNothing) {
    QTemporaryDir dir;
    EXPECT_FALSE(shell().Open(dir.filePath("absent"), dir.path()));
}

TEST(Shell, RegisteredSuffixesAreOpenedByTheSuiteItself) {
    QTemporaryDir dir;
    QFile f(dir.filePath("link.UDL"));
    f.open(QIODevice::WriteOnly);
    f.close();
    QString opened;
    RegisterOpener("udl", [&](const QString& path) {
        opened = path;
        return true;
    });
    EXPECT_TRUE(shell().Open(dir.filePath("link.UDL"), dir.path()));
    EXPECT_EQ(opened, dir.filePath("link.UDL"));
}

TEST(Shell, TheRecordingFakeStartsNothing) {
    RecordingShell fake;
    SetShell(&fake);
    shell().Open("/bin/false", "/tmp");
    shell().Explore("/tmp");
    // The shell is restored before the ASSERT, which could return early and leave the fake, a
    // local, installed.
    SetShell(nullptr);
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].verb, "open");
    EXPECT_EQ(fake.calls[0].folder, "/tmp");
    EXPECT_EQ(fake.calls[1].verb, "explore");
}
