#include "platform/fs/Files.h"
#include "platform/fs/Folders.h"
#include "platform/fs/RegularFile.h"
#include "tests/harness/Files.h"
#include "tests/harness/Memory.h"
#include "tests/harness/NoHang.h"
#include "tests/harness/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zz::fs;

namespace {
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray Read(const QString& path) {
    QByteArray b;
    EXPECT_TRUE(ReadWholeFile(path, b));
    return b;
}
} // namespace

TEST(Files, OneFileNameStaysInsideItsFolder) {
    struct Row {
        QString name;
        bool one;
    };
    const Row rows[] = {
        {"photo", true},
        {".jpg", true},
        {"a.b.c", true},
        {"..a", true},
        {QStringLiteral("张 三"), true},
        {" ", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"../escape", false},
        {"/etc", false},
        {"dir/", false},
        {QString("a") + QChar(0) + "b", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsOneFileName(r.name), r.one) << r.name.toStdString();
}

TEST(Files, ListingIsSortedByUpperCasedNameAndFilteredByExtension) {
    QTemporaryDir dir;
    for (const char* name : {"b.JPG", "A.jpg", "_x.jpg", "c.bmp", "a.jpeg"})
        Write(dir.filePath(name), "x");
    QDir(dir.path()).mkdir("sub.jpg");
    // A link counts as what it leads to; a broken one, a pipe and a link to a folder are no files.
    ASSERT_TRUE(QFile::link(dir.filePath("c.bmp"), dir.filePath("link.jpg")));
    ASSERT_TRUE(QFile::link(dir.filePath("sub.jpg"), dir.filePath("folder-link.jpg")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("broken.jpg")));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.jpg")).constData(), 0600), 0);
    // "_" (0x5F) sorts after upper-case letters once names are upper-cased, as NTFS lists them.
    EXPECT_EQ(ListFiles(dir.path(), "jpg"), QStringList({"A.jpg", "b.JPG", "link.jpg", "_x.jpg"}));
    EXPECT_EQ(ListFiles(dir.path()).size(), 6);
}

TEST(Files, NamesThatAreNotUtf8AreNeverListedButReported) {
    zz::test::TemporaryDir dir;
    // "张三.jpg" in GB18030, and a file genuinely named with replacement characters.
    const QByteArray gbName = QByteArray("\xD5\xC5\xC8\xFD.jpg");
    const QString replaced = QStringLiteral("\uFFFD\uFFFD.jpg");
    for (const QByteArray& name : {gbName, QByteArray("\xD5\xC5.txt")}) {
        const int fd =
            open((QFile::encodeName(dir.path()) + '/' + name).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    Write(dir.filePath(replaced), "real");
    Write(dir.filePath("b.jpg"), "b");
    QStringList unusable;
    EXPECT_EQ(ListFiles(dir.path(), "jpg", &unusable), QStringList({"b.jpg", replaced}));
    EXPECT_EQ(unusable, QStringList({QStringLiteral("张三.jpg")}));
    EXPECT_EQ(ListFiles(dir.path()).size(), 2);
    // The caller's own filter applies to both: only what a run would have taken is named.
    unusable.clear();
    const auto taken = [](const QString& name) { return name.endsWith(".txt") || name == "b.jpg"; };
    EXPECT_EQ(ListFilesWhere(dir.path(), taken, &unusable), QStringList({"b.jpg"}));
    EXPECT_EQ(unusable, QStringList({QStringLiteral("张.txt")}));
    // A lookup never lands on the undecodable name either.
    EXPECT_EQ(FindNoCase(dir.path(), QStringLiteral("\uFFFD\uFFFD.JPG")), replaced);
    ASSERT_TRUE(QFile::remove(dir.filePath(replaced)));
    EXPECT_EQ(FindNoCase(dir.path(), replaced), "");
}

TEST(Files, FindNoCaseFindsTheStoredSpelling) {
    QTemporaryDir dir;
    Write(dir.filePath("Photo.JPG"), "x");
    EXPECT_EQ(FindNoCase(dir.path(), "photo.jpg"), "Photo.JPG");
    EXPECT_EQ(FindNoCase(dir.path(), "Photo.JPG"), "Photo.JPG");
    EXPECT_EQ(FindNoCase(dir.path(), "other.jpg"), "");
}

TEST(Files, RenameNeverReplaces) {
    QTemporaryDir dir;
    Write(dir.filePath("a"), "A");
    Write(dir.filePath("b"), "B");
    EXPECT_FALSE(RenameNoReplace(dir.filePath("a"), dir.filePath("b")));
    EXPECT_EQ(Read(dir.filePath("b")), "B");
    EXPECT_TRUE(RenameNoReplace(dir.filePath("a"), dir.filePath("c")));
    EXPECT_EQ(Read(dir.filePath("c")), "A");
}

TEST(Files, CopyAndAtomicWriteReplaceWholeFilesAndKeepTheOldOneOnFailure) {
    QTemporaryDir dir;
    Write(dir.filePath("src"), QByteArray("new\0bytes", 9));
    Write(dir.filePath("dst"), "old contents that are longer");
    EXPECT_TRUE(CopyWholeFile(dir.filePath("src"), dir.filePath("dst")));
    EXPECT_EQ(Read(dir.filePath("dst")), QByteArray("new\0bytes", 9));
    EXPECT_FALSE(CopyWholeFile(dir.filePath("missing"), dir.filePath("dst")));
    EXPECT_EQ(Read(dir.filePath("dst")), QByteArray("new\0bytes", 9));
    EXPECT_FALSE(WriteFileAtomic(dir.filePath("no/such/folder/x"), "x"));
}

// Whole-file reads and copies take only a regular file within their limit: a FIFO, a link to
// /dev/zero, a folder or a (sparse) file above the limit is refused at once, and a copy leaves
// no target behind. A copy of several pieces comes out byte for byte.
TEST(Files, WholeFileReadsAndCopiesTakeOnlyRegularFilesWithinTheirLimit) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.jpg");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.jpg")));
    QDir(dir.path()).mkdir("folder.jpg");
    QFile sparse(dir.filePath("huge.jpg"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(kLargestCopy + 1)); // no disk taken
    sparse.close();
    QByteArray pieces(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < pieces.size(); ++i)
        pieces[i] = char(i * 7 + i / 4096);
    Write(dir.filePath("pieces.jpg"), pieces);

    const auto unblock = [&] {
        const int fd = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    };
    const QString target = dir.filePath("copy.jpg");
    for (const char* name : {"pipe.jpg", "zero.jpg", "folder.jpg", "huge.jpg"}) {
        SCOPED_TRACE(name);
        zz::test::ReturnsWithoutBlocking(
            [&] {
                QByteArray bytes;
                EXPECT_FALSE(ReadWholeFile(dir.filePath(name), bytes));
                EXPECT_FALSE(CopyWholeFile(dir.filePath(name), target));
                EXPECT_FALSE(CopyToNewFile(dir.filePath(name), target));
                EXPECT_FALSE(QFileInfo::exists(target));
            },
            unblock);
    }
    // Each caller may set a lower limit, a photo's for one.
    QByteArray bytes;
    EXPECT_FALSE(ReadWholeFile(dir.filePath("pieces.jpg"), bytes, pieces.size() - 1));
    EXPECT_FALSE(CopyToNewFile(dir.filePath("pieces.jpg"), target, pieces.size() - 1));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(ReadWholeFile(dir.filePath("pieces.jpg"), bytes, pieces.size()));
    EXPECT_EQ(bytes, pieces);
    EXPECT_TRUE(CopyToNewFile(dir.filePath("pieces.jpg"), target));
    EXPECT_EQ(Read(target), pieces);
    EXPECT_TRUE(CopyWholeFile(dir.filePath("pieces.jpg"), dir.filePath("again.jpg")));
    EXPECT_EQ(Read(dir.filePath("again.jpg")), pieces);
}

// A whole-file read takes memory by the file's size, not by its limit: with the address space
// limited to 256 MiB beyond what the process maps, a 6.7 KB file under the workbooks' 2 GiB
// limit reads whole, and so does a file of several mebibytes.
TEST(Files, WholeFileReadsTakeMemoryByTheFileNotByItsLimit) {
    constexpr qint64 kWorkbookLimit = 2LL * 1024 * 1024 * 1024;
    QTemporaryDir dir;
    QByteArray small(6900, '\0');
    for (qsizetype i = 0; i < small.size(); ++i)
        small[i] = char(i * 13);
    Write(dir.filePath("book.xls"), small);
    const QByteArray pieces(3 * 1024 * 1024 + 5, 'p');
    Write(dir.filePath("pieces.bin"), pieces);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto readLimited = [&] {
        if (!zz::test::LimitAddressSpace(256LL << 20))
            zz::test::ExitRemoving(4, {dir.path()});
        const bool whole = ReadRegularFile(dir.filePath("book.xls"), kWorkbookLimit, "book") == small &&
                           ReadRegularFile(dir.filePath("pieces.bin"), kWorkbookLimit, "pieces") == pieces;
        zz::test::ExitRemoving(whole ? 3 : 2, {dir.path()});
    };
    EXPECT_EXIT(readLimited(), ::testing::ExitedWithCode(3), "");
}

TEST(Files, SecretFilesAreCreatedPrivate) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir.filePath("link.udl"), "secret", 0600));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(dir.filePath("link.udl")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Folders, EndInSlashAndDriveCIsPrivate) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString c = DriveCDir();
    EXPECT_TRUE(c.endsWith('/'));
    EXPECT_TRUE(c.startsWith(home.path()));
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(c).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(SystemDir(), c);
    EXPECT_EQ(WithSlash("/a"), "/a/");
    EXPECT_EQ(WithSlash("/a/"), "/a/");
    EXPECT_EQ(WithSlash(""), "");
    EXPECT_TRUE(StartDir().endsWith('/'));
}

TEST(Folders, SameFolderThroughLinksDotsAndClosingSlashes) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("a/b"));
    ASSERT_TRUE(QFile::link(dir.filePath("a"), dir.filePath("link")));
    const QString base = dir.path() + "/";
    const struct {
        QString a, b;
        bool same;
    } cases[] = {{base + "a", base + "a/", true},       {base + "a/b/..", base + "a", true},
                 {base + "link/", base + "a", true},    {base + "a/b", base + "a", false},
                 {base + "none/", base + "none", true}, {base + "none", base + "a", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSameFolder(c.a, c.b), c.same) << c.a.toStdString() << " " << c.b.toStdString();
}

// The tests' own folders go whole, names that are not UTF-8 and folders in them included, also
// from a death test's child, which leaves by exit.
TEST(TestFolders, AreRemovedWholeHoweverTheTestEnds) {
    QString path;
    {
        zz::test::TemporaryDir dir;
        path = dir.path();
        ASSERT_TRUE(QDir(path).mkdir("sub"));
        zz::test::WriteBytesNamed(path, "\xD5\xC5\xC8\xFD.jpg", "gb");
        zz::test::WriteBytesNamed(path + "/sub", "\xC0\xEE.txt", "gb");
    }
    EXPECT_FALSE(QDir(path).exists());
    // The child runs this test again up to its exit; its folder is named by the test's process,
    // so that the test sees whether it went.
    const auto folderOf = [](pid_t test) {
        return QDir::temp().filePath(QStringLiteral("exit-removing-%1").arg(test));
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto makeAndExit = [&] {
        const QString folder = folderOf(getppid());
        QDir().mkpath(folder + "/sub");
        zz::test::WriteBytesNamed(folder + "/sub", "\xC0\xEE.txt", "gb");
        zz::test::ExitRemoving(3, {folder});
    };
    EXPECT_EXIT(makeAndExit(), ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(QDir(folderOf(getpid())).exists());
}

TEST(Files, WorkDirIsRemovedWithItsObject) {
    QString path;
    {
        auto dir = MakeWorkDir();
        ASSERT_TRUE(dir);
        path = dir->path();
        Write(dir->filePath("tmp.bmp"), "x");
    }
    EXPECT_FALSE(QDir(path).exists());
}

TEST(Folders, SocketsLiveInAFolderOfThisUserAlone) {
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir data, runtime, open;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    ASSERT_EQ(chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
    const QString link = data.filePath("link-to-runtime");
    ASSERT_TRUE(QFile::link(runtime.path(), link));
    struct Case {
        QString xdg;
        bool used;
    } cases[] = {{runtime.path(), true},
                 {open.path(), false},
                 {link, false},
                 {"", false},
                 {data.filePath("missing"), false}};
    for (const Case& c : cases) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.xdg));
        const QString folder = RuntimeDir();
        EXPECT_EQ(folder == WithSlash(c.xdg), c.used) << c.xdg.toStdString();
        struct stat st {};
        ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder.toStdString();
        EXPECT_EQ(st.st_uid, geteuid());
    }
    qputenv("XDG_RUNTIME_DIR", before);
}
