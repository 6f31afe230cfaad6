/*
 * Checks that space stripping treats only the ASCII blank as a space, and that cleaning a folder
 * renames each kind of entry without overwriting one that already exists.
 */
#include "imgprc/Spaces.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imgprc;

TEST(Spaces, OnlyTheBlankCounts) {
    EXPECT_EQ(RemoveSpaces(QString::fromUtf8(" 张 三\t1 ")), QString::fromUtf8("张三\t1"));
    EXPECT_TRUE(HasSpace("a b"));
    // Tab and the ideographic space U+3000 are expected not to count as spaces.
    EXPECT_FALSE(HasSpace("a\tb\u3000"));
    EXPECT_EQ(RemoveSpaces(""), "");
}

TEST(Spaces, FolderCleanUpRenamesEveryKindOfEntryAndNeverReplaces) {
    QTemporaryDir dir;
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put("a b.jpg", "spaced");
    put("ab.jpg", "existing");
    put(" c .bmp", "c");
    put(".hidden x", "h");
    // A name made only of blanks is expected to stay as it is, since stripping would leave it
    // empty.
    put("   ", "only blanks");
    QDir(dir.path()).mkdir("sub folder");
    StripSpacesInSourceFolder(dir.path() + "/");
    const QStringList after =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // "a b.jpg" keeps its blank because "ab.jpg" already exists; the read below shows that the
    // existing file's bytes survive.
    EXPECT_EQ(after, QStringList({"   ", ".hiddenx", "a b.jpg", "ab.jpg", "c.bmp", "subfolder"}));
    QFile existing(dir.filePath("ab.jpg"));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "existing");
}
