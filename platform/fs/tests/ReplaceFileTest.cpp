/*
 * Tests the suite's one file writer: links planted at the target are replaced rather than
 * followed, the written file's mode comes from the caller, the old file or the umask, a failure
 * leaves the old content and no temporary, a new-file write refuses any existing entry, and a
 * folder probe leaves nothing behind. Each test works in its own QTemporaryDir. Put writes through
 * ReplaceFileWith with kKeepMode, and Entries lists hidden names as well, so a leftover ".zz-…tmp"
 * temporary would show up.
 */
#include "platform/fs/ReplaceFile.h"
#include "platform/fs/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zz::fs;

namespace {

std::string Path(const QTemporaryDir& dir, const char* name) {
    return QFile::encodeName(dir.filePath(name)).toStdString();
}

// An absent or unopenable file reads as "<missing>", so it never equals any expected content.
std::string Read(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}

void Put(const std::string& path, const std::string& text) {
    ASSERT_TRUE(ReplaceFileWith(path, text.data(), text.size()));
}

// lstat reports the entry itself, so a link at the path is never judged by its target's mode.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// Only the named entries: no temporary left behind.
QStringList Entries(const QTemporaryDir& dir) {
    // Hidden is needed because the named temporaries begin with a dot; sorting by name makes the
    // list comparable.
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(ReplaceFile, PlantedLinkIsReplacedNeverFollowed) {
    QTemporaryDir dir;
    const std::string victim = Path(dir, "victim");
    Put(victim, "precious");
    chmod(victim.c_str(), 0644);
    const std::pair<const char*, std::string> links[] = {{"link", victim},
                                                         {"dangling", Path(dir, "nowhere")}};
    // The first pass has a link to a real file and the second a dangling one. After each write the
    // entry must be a regular file, while the victim keeps its content and mode and "nowhere" is
    // never created.
    for (const auto& [name, target] : links) {
        const std::string link = Path(dir, name);
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        ASSERT_TRUE(ReplaceFileWith(link, "new", 3, 0600));
        EXPECT_EQ(Read(link), "new");
        struct stat st {};
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    }
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_EQ(ModeOf(victim), 0644u);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
}

TEST(ReplaceFile, ModesFollowTheCallerExistingFileOrUmask) {
    QTemporaryDir dir;
    const std::string path = Path(dir, "f");
    Put(path, "a");
    // The first Put creates the file, so kKeepMode finds no existing mode and falls back to
    // UsualFileMode.
    EXPECT_EQ(ModeOf(path), UsualFileMode());
    chmod(path.c_str(), 0640);
    Put(path, "b");
    EXPECT_EQ(ModeOf(path), 0640u);
    ASSERT_TRUE(ReplaceFileWith(path, "c", 1, 0600));
    EXPECT_EQ(ModeOf(path), 0600u);
    // The umask changes only after UsualFileMode has cached its value, so the value computed from
    // the old mask is still returned.
    const mode_t old = umask(027);
    EXPECT_EQ(UsualFileMode(), 0666u & ~old) << "read once per process";
    umask(old);
}

TEST(ReplaceFile, FailureKeepsTheOldFileAndLeavesNoTemporary) {
    QTemporaryDir dir;
    const std::string path = Path(dir, "f");
    Put(path, "old");
    // The callback writes 7 bytes and then reports failure.
    EXPECT_FALSE(ReplaceFile(path, [](int fd) { return WriteAll(fd, "partial", 7) && false; }));
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Entries(dir), QStringList({"f"}));
    EXPECT_FALSE(ReplaceFileWith(Path(dir, "no/such/folder"), "x", 1));
    // A path ending in '/' is refused before any temporary is made.
    EXPECT_FALSE(ReplaceFileWith(Path(dir, "folder/"), "x", 1));
    EXPECT_FALSE(ReplaceFileWith("", "x", 1));
}

TEST(ReplaceFile, NewFileNeverReplacesAnyEntry) {
    QTemporaryDir dir;
    const std::string path = Path(dir, "f");
    const auto write = [](int fd) { return WriteAll(fd, "new", 3); };
    ASSERT_TRUE(CreateNewFile(path, write));
    EXPECT_EQ(Read(path), "new");
    Put(path, "mine");
    EXPECT_FALSE(CreateNewFile(path, write));
    EXPECT_EQ(Read(path), "mine");
    // A dangling link counts as an existing entry, so CreateNewFile must refuse it and must not
    // create the link's target.
    ASSERT_EQ(symlink(Path(dir, "nowhere").c_str(), Path(dir, "dangling").c_str()), 0);
    EXPECT_FALSE(CreateNewFile(Path(dir, "dangling"), write));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
    EXPECT_EQ(Entries(dir), QStringList({"dangling", "f"}));

    EXPECT_FALSE(CopyToNewFile(dir.filePath("f"), dir.filePath("dangling")));
    EXPECT_TRUE(CopyToNewFile(dir.filePath("f"), dir.filePath("g")));
    EXPECT_EQ(Read(Path(dir, "g")), "mine");
}

TEST(ReplaceFile, AFolderTakesNewFilesOnlyWhereOneCanBeMade) {
    QTemporaryDir dir;
    Put(Path(dir, "file"), "x");
    EXPECT_TRUE(CanCreateFileIn(dir.path()));
    EXPECT_TRUE(CanCreateFileIn(dir.path() + "/"));
    EXPECT_EQ(Entries(dir), QStringList({"file"}));
    EXPECT_FALSE(CanCreateFileIn(Path(dir, "missing")));
    EXPECT_FALSE(CanCreateFileIn(Path(dir, "file")));
    EXPECT_FALSE(CanCreateFileIn(std::string()));
    // A folder that refuses new files, whoever asks: procfs takes none, even from root.
    EXPECT_FALSE(CanCreateFileIn(QStringLiteral("/proc")));
}
