/*
 * Drives the renaming tool's windows end to end inside one temporary folder. Picrename builds the
 * forms in start-up order, Open writes a table 人员 into a database and opens it through the
 * data-file button, and Names and Settings fill the name groups and the run's choices;
 * suiButton2Click then runs. Each test checks the files left in the save and source folders, the
 * status line and the message texts that zz::test::Fake collected. A replaced global array new
 * lets a test make the next large allocations fail, and one test caps the file size so that writes
 * fail part way.
 */
#include "framework/DirFrm.h"
#include "framework/QueryFrm.h"
#include "framework/tests/Fixture.h"
#include "platform/fs/Folders.h"
#include "tests/harness/Files.h"
#include "tests/harness/TestMain.h"
#include "tools/picrename/DM.h"
#include "tools/picrename/Form1.h"
#include "tools/picrename/Form2.h"
#include "tools/picrename/Form6.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <new>
#include <sys/resource.h>

using namespace picrename;

// So many of the next arrays of 512 KiB or more fail to allocate, as when memory runs out: a
// copy takes its pieces so, the run's other allocations are smaller.
static std::atomic<int> failLargeArrays{0};

// Every array new of the test binary passes through here, so the run's piece buffers can be made
// to fail while smaller arrays still succeed.
void* operator new[](std::size_t size) {
    // Each request of 512 KiB or more takes one unit from failLargeArrays and throws; if another
    // thread changed the count first, compare_exchange_weak reloads left and the loop retries. For
    // example, with the count at 1, a 1 MiB array drops it to 0 and throws, and the next 1 MiB
    // array is allocated normally.
    for (int left = failLargeArrays.load(); size >= 512 * 1024 && left > 0;)
        if (failLargeArrays.compare_exchange_weak(left, left - 1))
            throw std::bad_alloc();
    // A zero-size request asks malloc for one byte, so array new still returns a usable pointer
    // and reports failure only by bad_alloc.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Memory from the replaced array new comes from malloc, so both array deletes must release it with
// free.
void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// One row of the table 人员; the three fields fill its columns 编号, 姓名 and 新号 in that order.
struct Person {
    QString number;    // 编号
    QString name;      // 姓名
    QString newNumber; // 新号
};

// The renaming tool's forms in their start-up order; the start folder, "drive C", the source
// tree and the save folder side by side in one temporary folder.
struct Picrename {
    // Holds the start, c, src and out folders side by side; everything in them goes when the
    // fixture does.
    QTemporaryDir dir;
    QString src, out;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TdirFrm> dirForm;
    std::unique_ptr<TqueryFrm> queryForm;
    std::unique_ptr<TForm6> form6;

    Picrename() {
        for (const char* folder : {"start", "c", "src", "out"})
            QDir(dir.path()).mkdir(folder);
        src = dir.filePath("src/");
        out = dir.filePath("out/");
        // The program folders are set before any form is built, because the forms are constructed
        // after these calls.
        zz::fs::SetStartDir(dir.filePath("start"));
        zz::fs::SetProgramDir(zz::test::BinDir());
        zz::fs::SetDriveCDir(dir.filePath("c"));
        form2 = std::make_unique<TForm2>();
        form1 = std::make_unique<TForm1>();
        dm = std::make_unique<TDM>();
        dirForm = std::make_unique<TdirFrm>();
        // The global dirFrm and queryFrm are pointed at the fixture's forms, so code that reaches
        // them through those names works on these instances.
        dirFrm = dirForm.get();
        queryForm = std::make_unique<TqueryFrm>();
        queryFrm = queryForm.get();
        form6 = std::make_unique<TForm6>();
    }

    // A table 人员 opened through "打开数据文件".
    void Open(const std::vector<Person>& people) {
        QString sql = QStringLiteral("create table 人员 (编号 text, 姓名 text, 新号 text);");
        for (const Person& p : people)
            sql += QStringLiteral("insert into 人员 values ('%1', '%2', '%3');")
                       .arg(p.number, p.name, p.newNumber);
        const QString db = dir.filePath("people.mdb");
        MakeDatabase(db, sql.toUtf8().constData());
        // The database path is queued as the fake's answer to the file dialog, then
        // suiButton4Click, the "打开数据文件" button, opens it; the name combo boxes then list 无
        // followed by the table's columns.
        zz::test::Fake().paths.push_back(db);
        form2->panel->suiButton4Click();
    }

    // Each list is prefix, connector and suffix, typed into the old-name and new-name combo boxes
    // in the same order as a NameRule.
    void Names(const QStringList& oldName, const QStringList& newName) {
        form2->cbName1->setEditText(oldName[0]);
        form2->cbName2->setEditText(oldName[1]);
        form2->cbName3->setEditText(oldName[2]);
        form2->cbName11->setEditText(newName[0]);
        form2->cbName22->setEditText(newName[1]);
        form2->cbName33->setEditText(newName[2]);
    }

    // The parameter window's choices; the folders as its "确定" hands them over.
    void Settings(const QString& type, bool subfolders, const QString& source, const QString& save) {
        form6->suiComboBox1->setEditText(type);
        form6->suiCheckBox1->setChecked(subfolders);
        form2->OrigFolder = source;
        form2->SaveFolder = save;
    }

    // Hidden and system entries are listed too, so any stray file in the save folder shows.
    // QDir::Name sorts case-sensitively, so upper-case names such as "M.JPG" come before "k.jpg".
    QStringList Saved() const {
        return QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
    }
};

// Parent folders are created first, so a path like "sub/x.jpg" can be written in one call.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as "(missing)", so a failed comparison names the absence
    // instead of showing an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// The number " 00 12 " loses all its blanks and becomes 0012. With an empty connector the new name
// is just 新号, and the typed type "JPG" gives targets like "A1.JPG". 0013-李四.JPG is found ignoring
// case. 0014 sits in sub, which is not searched without subfolders, and 0015 has no file, so both
// are reported missing. The source folder is passed with blanks around it and without a closing
// "/".
TEST(PicrenameWindow, CopiesEachRecordsPictureUnderItsNewNameFindingItIgnoringCase) {
    Picrename app;
    app.Open({{" 00 12 ", QStringLiteral("张三"), "A1"},
              {"0013", QStringLiteral("李四"), "A2"},
              {"0014", QStringLiteral("王五"), "A3"},
              {"0015", QStringLiteral("赵六"), "A4"}});
    EXPECT_EQ(Items(app.form2->cbName33), QStringList({QStringLiteral("无"), QStringLiteral("编号"),
                                                       QStringLiteral("姓名"), QStringLiteral("新号")}));
    Write(app.src + QStringLiteral("0012-张三.jpg"), "photo 12");
    Write(app.src + QStringLiteral("0013-李四.JPG"), "photo 13");
    Write(app.src + QStringLiteral("sub/0014-王五.jpg"), "photo 14"); // subfolders are not searched
    app.Names({QStringLiteral("编号"), "-", QStringLiteral("姓名")},
              {QStringLiteral("新号"), "", QStringLiteral("姓名")});
    app.Settings("JPG", false, " " + app.dir.filePath("src") + " ", app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(app.Saved(), QStringList({"A1.JPG", "A2.JPG"}));
    EXPECT_EQ(Read(app.out + "A1.JPG"), "photo 12");
    EXPECT_EQ(Read(app.out + "A2.JPG"), "photo 13");
    EXPECT_EQ(app.form2->panel->lblState->text(),
              QStringLiteral("处理结束!复制 2 个文件，2 条记录没有复制。"));
    EXPECT_EQ(zz::test::Fake().Texts(),
              QStringList{QStringLiteral("复制 2 个文件，2 条记录没有复制。\n\n"
                                         "有 2 条记录在原始路径中找不到相片，没有复制：\n"
                                         "0014-王五 → A3\n0015-赵六 → A4")});
}

// With "全部" and subfolders on, sub/A.Png is found under its folder. Each target takes the
// extension as the list spells it, in upper case, so one record yields three files and nothing is
// reported.
TEST(PicrenameWindow, AllTypesCopyOnePicturePerTypeSpeltAsTheListHasIt) {
    Picrename app;
    app.Open({{"a", "", "n"}});
    for (const char* name : {"a.jpg", "a.bmp", "sub/A.Png", "a.jpeg", "a.txt"})
        Write(app.src + name, name);
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings(QStringLiteral("全部"), true, app.src, app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(app.Saved(), QStringList({"n.BMP", "n.JPG", "n.PNG"}));
    EXPECT_EQ(Read(app.out + "n.PNG"), "sub/A.Png");
    EXPECT_EQ(app.form2->panel->lblState->text(), QStringLiteral("处理结束!复制 3 个文件。"));
    EXPECT_TRUE(zz::test::Fake().Texts().isEmpty());
}

// n.jpg exists already and M.JPG exists under another case, so records a and b are left out and
// only c → k is copied. On the second run k.jpg is from before that run, so all three records
// count as existing and k.jpg keeps "new".
TEST(PicrenameWindow, ExistingTargetsAndTheirCaseVariantsAreLeftUntouched) {
    Picrename app;
    app.Open({{"a", "", "n"}, {"b", "", "m"}, {"c", "", "k"}});
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Write(app.src + name, "new");
    Write(app.out + "n.jpg", "old n");
    Write(app.out + "M.JPG", "old m");
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings("jpg", true, app.src, app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(app.Saved(), QStringList({"M.JPG", "k.jpg", "n.jpg"}));
    EXPECT_EQ(Read(app.out + "n.jpg"), "old n");
    EXPECT_EQ(Read(app.out + "M.JPG"), "old m");
    // A second run finds every target there and copies nothing.
    Write(app.src + "c.jpg", "changed");
    app.form2->suiButton2Click();
    EXPECT_EQ(Read(app.out + "k.jpg"), "new");
    const QString taken =
        QStringLiteral("条记录的替换名称在存入路径中已有文件，没有复制（原有文件不会被覆盖）：\n");
    EXPECT_EQ(
        zz::test::Fake().Texts(),
        QStringList(
            {QStringLiteral("复制 1 个文件，2 条记录没有复制。\n\n有 2 ") + taken + "a → n\nb → m",
             QStringLiteral("复制 0 个文件，3 条记录没有复制。\n\n有 3 ") + taken + "a → n\nb → m\nc → k"}));
}

// People renamed to their names, many of them alike: the end tells how many files came out and
// names the records left out, and why, also when the same run is made again.
TEST(PicrenameWindow, RecordsLeftOutForARepeatedNameOrAMissingPhotoAreCountedAndNamed) {
    Picrename app;
    std::vector<Person> people;
    for (int i = 1; i <= 12; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        people.push_back({number, QStringLiteral("张伟"), ""});
        Write(app.src + number + ".jpg", number.toUtf8());
    }
    people.push_back({"0013", QStringLiteral("王芳"), ""}); // no photo
    people.push_back({"0014", QStringLiteral("李娜"), ""});
    Write(app.src + "0014.jpg", "0014");
    app.Open(people);
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("姓名"), "", ""});
    app.Settings("jpg", false, app.src, app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(app.Saved(), QStringList({QStringLiteral("张伟.jpg"), QStringLiteral("李娜.jpg")}));
    EXPECT_EQ(Read(app.out + QStringLiteral("张伟.jpg")), "0001");
    EXPECT_EQ(app.form2->panel->lblState->text(),
              QStringLiteral("处理结束!复制 2 个文件，12 条记录没有复制。"));
    QStringList repeated;
    for (int i = 2; i <= 11; ++i)
        repeated << QStringLiteral("%1 → 张伟").arg(i, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(
        zz::test::Fake().Texts(),
        QStringList{QStringLiteral(
                        "复制 2 个文件，12 条记录没有复制。\n\n"
                        "有 1 条记录在原始路径中找不到相片，没有复制：\n0013 → 王芳\n\n"
                        "有 11 条记录的替换名称与前面的记录相同，没有复制（本次复制的文件不会被覆盖）：\n") +
                    repeated.join(u'\n') + QStringLiteral("\n等 11 个")});

    // Clears the texts recorded by the first run, so the assertions below see only the second
    // run's box.
    zz::test::Fake().Reset();
    app.form2->suiButton2Click();
    EXPECT_EQ(app.form2->panel->lblState->text(),
              QStringLiteral("处理结束!复制 0 个文件，14 条记录没有复制。"));
    const QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("有 13 条记录的替换名称在存入路径中已有文件")))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("0001 → 张伟\n"))) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains(QStringLiteral("与前面的记录相同"))) << texts[0].toStdString();
}

// The search is depth first, in upper-case name order, and the first hit ends it. "0SUB" sorts
// before "A.JPG", so a comes from 0sub, where the exact-case a.jpg beats A.JPG. "B.JPG" sorts
// before "[OLD]" because 'B' precedes '[', so b comes from the top. c exists only in z/deep.
TEST(PicrenameWindow, TheFirstHitOfTheDepthFirstSearchInNtfsOrderWins) {
    Picrename app;
    app.Open({{"a", "", "1"}, {"b", "", "2"}, {"c", "", "3"}});
    Write(app.src + "a.jpg", "top a");
    Write(app.src + "0sub/A.JPG", "0sub A"); // the folder is listed before a.jpg ...
    Write(app.src + "0sub/a.jpg", "0sub a"); // ... and in it the exact name wins
    Write(app.src + "z/a.jpg", "z a");
    Write(app.src + "[old]/b.jpg", "bracket b"); // "[" sorts after the letters once they are upper case
    Write(app.src + "b.jpg", "top b");
    Write(app.src + "z/deep/c.jpg", "deep c");
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings("jpg", true, app.src, app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(Read(app.out + "1.jpg"), "0sub a");
    EXPECT_EQ(Read(app.out + "2.jpg"), "top b");
    EXPECT_EQ(Read(app.out + "3.jpg"), "deep c");
}

// loop points at the source folder itself, back points at sub's parent, and elsewhere points
// outside the tree. Since none of these links is entered, the walk ends, and outside.jpg,
// reachable only through a link, is reported missing.
TEST(PicrenameWindow, LinksToFoldersAreNotFollowedSoALoopOfLinksEnds) {
    Picrename app;
    app.Open({{"inside", "", "1"}, {"outside", "", "2"}});
    Write(app.src + "sub/inside.jpg", "inside");
    Write(app.dir.filePath("elsewhere/outside.jpg"), "outside");
    ASSERT_TRUE(QFile::link(app.src, app.src + "loop"));
    ASSERT_TRUE(QFile::link("..", app.src + "sub/back"));
    ASSERT_TRUE(QFile::link(app.dir.filePath("elsewhere"), app.src + "elsewhere"));
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings("jpg", true, app.src, app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(app.Saved(), QStringList{"1.jpg"});
}

// Blanks are removed from the names of source entries, folders and hidden files included. "my
// photo.jpg" keeps its name because "myphoto.jpg" is already there. The record "your photo", with
// its blank dropped, finds "yourphoto.jpg".
TEST(PicrenameWindow, BlanksLeaveTheSourceFolderNamesWithoutReplacingAnEntry) {
    Picrename app;
    app.Open({{QStringLiteral("your photo"), "", "n"}});
    Write(app.src + "my photo.jpg", "1");
    Write(app.src + "myphoto.jpg", "2");
    Write(app.src + "your photo.jpg", "3");
    Write(app.src + ".hidden file", "4");
    Write(app.src + "a folder/x.jpg", "5");
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings("jpg", false, app.src, app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(QDir(app.src).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({".hiddenfile", "afolder", "my photo.jpg", "myphoto.jpg", "yourphoto.jpg"}));
    EXPECT_EQ(Read(app.src + "my photo.jpg"), "1");
    EXPECT_EQ(Read(app.src + "myphoto.jpg"), "2");
    EXPECT_EQ(Read(app.out + "n.jpg"), "3");
}

// A new name with "/" or "..", an old name "../a" that would reach the a.jpg beside the source
// folder, and an empty old name make four unusable records; nothing is read or written for them,
// and only "fine" is copied.
TEST(PicrenameWindow, NamesThatAreNoFileNameSkipTheirRecordAndAreTold) {
    Picrename app;
    app.Open({{"a", "", "../escape"},
              {"../a", "", "inside"},
              {"a", "", ".."},
              {"", "", "empty"},
              {"a", "", "fine"}});
    Write(app.src + "a.jpg", "a");
    Write(app.dir.filePath("a.jpg"), "beside the source folder");
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings("jpg", true, app.src, app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(app.Saved(), QStringList{"fine.jpg"});
    EXPECT_FALSE(QFile::exists(app.dir.filePath("escape.jpg")));
    const QStringList texts = zz::test::Fake().Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("复制 1 个文件，4 条记录没有复制。\n\n"
                                                   "有 4 条记录的名称不能用作文件名")))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("a → ../escape")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("../a → inside")));
}

TEST(PicrenameWindow, AFailedCopyLeavesNoFileAndIsTold) {
    Picrename app;
    app.Open({{"big", "", "1"}, {"small", "", "2"}});
    Write(app.src + "big.jpg", QByteArray(64 * 1024, 'b'));
    Write(app.src + "small.jpg", QByteArray(100, 's'));
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings("jpg", false, app.src, app.out);
    // Writes beyond 16 KB fail half way, as on a full disk.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    app.form2->suiButton2Click();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(app.Saved(), QStringList{"2.jpg"});
    EXPECT_EQ(zz::test::Fake().Texts(),
              QStringList{QStringLiteral("复制 1 个文件，1 条记录没有复制。\n\n"
                                         "有 1 个文件没能复制到存入路径：\nbig.jpg → 1.jpg")});
}

// A "photo" larger than any picture the suite reads (a sparse file here, taking no disk) is
// refused before a byte is copied, told by name, and the other records go on.
TEST(PicrenameWindow, AFileLargerThanAnyPictureIsNotCopiedAndIsTold) {
    Picrename app;
    app.Open({{"huge", "", "1"}, {"small", "", "2"}});
    QFile huge(app.src + "huge.jpg");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(2) * 1024 * 1024 * 1024));
    huge.close();
    Write(app.src + "small.jpg", QByteArray(100, 's'));
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings("jpg", false, app.src, app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(app.Saved(), QStringList{"2.jpg"});
    EXPECT_EQ(zz::test::Fake().Texts(),
              QStringList{QStringLiteral("复制 1 个文件，1 条记录没有复制。\n\n"
                                         "有 1 个文件没能复制到存入路径：\nhuge.jpg → 1.jpg")});
}

// A record whose copy runs out of memory is told, and the run goes on with the next record.
TEST(PicrenameWindow, ARecordThatRunsOutOfMemoryIsToldAndTheRunGoesOn) {
    Picrename app;
    app.Open({{"first", "", "1"}, {"second", "", "2"}});
    Write(app.src + "first.jpg", QByteArray(100, 'f'));
    Write(app.src + "second.jpg", QByteArray(100, 's'));
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings("jpg", false, app.src, app.out);
    failLargeArrays = 1;
    app.form2->suiButton2Click();
    failLargeArrays = 0;
    EXPECT_EQ(app.Saved(), QStringList{"2.jpg"});
    EXPECT_EQ(zz::test::Fake().Texts(),
              QStringList{QStringLiteral("复制 1 个文件，1 条记录没有复制。\n\n"
                                         "有 1 个文件没能复制到存入路径：\nfirst → 1（内存不足）")});
}

// A name that is not UTF-8 (张三.jpg in GB18030, a folder 李) is named at the end and never
// taken for another file: the record 张三 does not find it, nor the file genuinely named with
// replacement characters in its place.
TEST(PicrenameWindow, NamesThatAreNotUtf8AreNamedAtTheEndAndNeverTakenForAnother) {
    Picrename app;
    app.Open({{QStringLiteral("\uFFFD\uFFFD"), "", "real"}, {QStringLiteral("张三"), "", "gb"}});
    zz::test::WriteBytesNamed(app.src, "\xD5\xC5\xC8\xFD.jpg", "gb");
    zz::test::WriteBytesNamed(app.src, "\xD5\xC5 \xC8\xFD.jpg", "gb with a blank");
    zz::test::WriteBytesNamed(app.src, "\xC0\xEE.txt", "not a picture");
    ASSERT_EQ(mkdir((QFile::encodeName(app.src) + "\xC0\xEE").constData(), 0700), 0);
    Write(app.src + QStringLiteral("\uFFFD\uFFFD.jpg"), "real");
    app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
    app.Settings("jpg", true, app.src, app.out);
    app.form2->suiButton2Click();
    EXPECT_EQ(app.Saved(), QStringList{"real.jpg"});
    EXPECT_EQ(Read(app.out + "real.jpg"), "real");
    EXPECT_EQ(zz::test::Fake().Texts(),
              QStringList{QStringLiteral(
                  "复制 1 个文件，1 条记录没有复制。\n\n"
                  "有 1 条记录在原始路径中找不到相片，没有复制：\n张三 → gb\n\n"
                  "有 3 个文件或文件夹因文件名的编码无法识别而没有处理：\n张 三.jpg\n张三.jpg\n李/")});
    for (const char* name : {"\xD5\xC5\xC8\xFD.jpg", "\xD5\xC5 \xC8\xFD.jpg", "\xC0\xEE.txt", "\xC0\xEE"})
        zz::test::RemoveNamed(app.src, name);
}

// First the save folder is the source folder itself with subfolders off, then src/sub with
// subfolders on. Either way, record a → b writes b.jpg where the search looks, so record b → c
// finds that copy and writes c.jpg from it.
TEST(PicrenameWindow, CopiesIntoTheSourceTreeAreFoundByLaterRecords) {
    for (const QString save : {"", "sub/"}) {
        SCOPED_TRACE(save.toStdString());
        Picrename app;
        app.Open({{"a", "", "b"}, {"b", "", "c"}});
        Write(app.src + "a.jpg", "a");
        QDir().mkpath(app.src + save);
        app.Names({QStringLiteral("编号"), "", ""}, {QStringLiteral("新号"), "", ""});
        app.Settings("jpg", !save.isEmpty(), app.src, app.src + save);
        app.form2->suiButton2Click();
        EXPECT_EQ(Read(app.src + save + "b.jpg"), "a");
        EXPECT_EQ(Read(app.src + save + "c.jpg"), "a");
    }
}

// Each click meets the next unmet check in order: data source, source folder (a lone blank counts
// as empty), save folder, both prefixes, an existing source folder, then the type. Every refusal
// leaves "my photo.jpg" with its blank, and all boxes are skinned.
TEST(PicrenameWindow, ChecksStopTheRunBeforeAnythingIsTouched) {
    Picrename app;
    Write(app.src + "my photo.jpg", "1");
    app.form2->suiButton2Click();
    app.Open({{"a", "", "n"}});
    app.form2->suiButton2Click(); // no folders yet
    app.Settings(QStringLiteral("全部"), true, " ", "");
    app.form2->suiButton2Click();
    app.form2->OrigFolder = app.src;
    app.form2->suiButton2Click();
    app.form2->SaveFolder = app.out;
    app.form2->suiButton2Click();
    app.form2->cbName1->setEditText(QStringLiteral("编号"));
    app.form2->suiButton2Click();
    app.form2->cbName11->setEditText(QStringLiteral("新号"));
    app.form2->OrigFolder = app.dir.filePath("gone");
    app.form2->suiButton2Click();
    app.form2->OrigFolder = app.src;
    app.form6->suiComboBox1->setEditText("x/y");
    app.form2->suiButton2Click();
    EXPECT_EQ(
        zz::test::Fake().Texts(),
        QStringList(
            {QStringLiteral("请连接数据源!!"),
             QStringLiteral("原始路径不能为空!!\n\n请在设置中指定原始路径!!"),
             QStringLiteral("原始路径不能为空!!\n\n请在设置中指定原始路径!!"), // one blank is empty too
             QStringLiteral("存入路径不能为空!!\n\n请在设置中指定存入路径!!"),
             QStringLiteral("原始名称的前缀不能为空\n\n请选择原始名称的前缀!!"),
             QStringLiteral("替换名称的前缀不能为空\n\n请选择替换名称的前缀!!"),
             QStringLiteral("原始路径“%1”不存在!!\n\n请在设置中指定原始路径!!").arg(app.dir.filePath("gone")),
             QStringLiteral("命名照片格式“x/y”不能用在文件名中!!")}));
    for (const auto& call : zz::test::Fake().Messages())
        EXPECT_TRUE(call.message.skinned);
    // A column the table does not have stops the run before the clean-up.
    app.form6->suiComboBox1->setEditText("jpg");
    app.form2->cbName2->setEditText("-");
    app.form2->cbName3->setEditText(QStringLiteral("照片名"));
    // Only a missing named column raises zz::Exception, and it does so before the source names
    // lose their blanks or anything is saved.
    EXPECT_THROW(app.form2->suiButton2Click(), zz::Exception);
    EXPECT_TRUE(QFile::exists(app.src + "my photo.jpg"));
    EXPECT_TRUE(app.Saved().isEmpty());
}

// The window starts with both folder edits holding a blank, subfolders on and "全部" among nine
// types. Browsing shows a folder in the edit with a closing "/". Only "确定" (suiButton2) copies the
// folders into form2; "取消" (suiButton1) leaves the last confirmed ones.
TEST(PicrenameWindow, TheParameterWindowHandsOverItsFoldersOnlyOnConfirm) {
    Picrename app;
    TForm6& form6 = *app.form6;
    EXPECT_EQ(form6.suiEdit3->text(), " ");
    EXPECT_EQ(form6.suiEdit4->text(), " ");
    EXPECT_TRUE(form6.suiCheckBox1->isChecked());
    EXPECT_EQ(form6.suiComboBox1->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(form6.suiComboBox1->count(), 9);
    auto& fake = zz::test::Fake();
    // Queues a dialog answer that sets dirFrm's folder and confirms it, then clicks the browse
    // button that opens that dialog.
    const auto browse = [&](QPushButton* button, const QString& folder) {
        fake.modals.push_back([folder](QDialog&) {
            dirFrm->SetCurrentFolder(folder);
            dirFrm->suiButton1Click();
            return 1;
        });
        button->click();
    };
    // "参数设置" shows the window; browse both folders, confirm.
    fake.modals.push_back([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, &form6);
        browse(form6.suiButton3, app.src);
        EXPECT_EQ(form6.suiEdit4->text(), " ");
        browse(form6.suiButton4, app.out);
        form6.suiButton2->click();
        return 1;
    });
    app.form2->suiButton10->click();
    EXPECT_EQ(app.form2->OrigFolder, app.src);
    EXPECT_EQ(app.form2->SaveFolder, app.out);
    // A new folder, then "取消": the confirmed folders stay.
    browse(form6.suiButton4, app.dir.filePath("start"));
    form6.suiButton1->click();
    EXPECT_EQ(form6.suiEdit4->text(), app.dir.filePath("start/"));
    EXPECT_EQ(app.form2->SaveFolder, app.out);
}
