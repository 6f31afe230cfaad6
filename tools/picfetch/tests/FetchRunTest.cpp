/*
 * Runs FetchPhotoFiles against an Access database built for each test in a temporary folder,
 * converting through the library in the build's bin folder, and checks the written files with Qt,
 * the suite's own 24-bit BMP reader and their first bytes. The status line and report text are
 * checked on results built by hand. Each fixture owns its folder, so the files of one test never
 * meet another's.
 */
#include "Photos.h"

#include "extlib/imgbridge/Binding.h"
#include "framework/DataModule.h"
#include "imgprc/BitMap.h"
#include "platform/ado/Connection.h"
#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
#include "tests/harness/Files.h"
#include "tests/harness/TestMain.h"
#include "tools/picfetch/FetchRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace picfetch;

namespace {

struct Fetch {
    QTemporaryDir dir;
    zz::ado::TADOConnection connection;
    zz::ado::TADOQuery query;
    std::unique_ptr<imgbridge::Binding> bridge;

    explicit Fetch(const std::vector<PhotoRow>& rows) {
        zz::fs::SetProgramDir(zz::test::BinDir());
        bridge = std::make_unique<imgbridge::Binding>(
            std::initializer_list<imgbridge::Entry>{imgbridge::Entry::Mix2});
        const QString db = dir.filePath("people.mdb");
        MakePhotoDatabase(db, rows);
        QDir(dir.path()).mkdir("out");
        connection.SetConnectionString(framework::JetConnectionString(db));
        query.SetConnection(&connection);
        query.SQL().Add("select * from P");
        query.Open();
    }
    FetchResult Run(const QString& folder) {
        // The naming column is given as " name ", so every run also checks that column names are
        // trimmed.
        return FetchPhotoFiles(query, {" name ", "photo", folder}, *bridge);
    }
    QString Out(const QString& name) const { return dir.filePath("out/" + name); }
};

} // namespace

TEST(FetchRun, BmpPhotosComeOutAsBmpAndOthersAsJpegWithTheirSize) {
    // " Li " trims to "Li"; the null, empty and one-byte values are under two bytes and write
    // nothing, nor do they count as left out.
    Fetch fetch({{" Li ", PhotoBytes(30, 40, "BMP")},
                 {QStringLiteral("张三"), PhotoBytes(64, 48, "JPG")},
                 {"null", QByteArray()},
                 {"empty", QByteArray("")},
                 {"one", QByteArray("B")}});
    // The closing "/" is added by FetchPhotoFiles, so "out" writes into the folder rather than
    // beside it.
    const FetchResult result = fetch.Run(fetch.dir.filePath("out")); // typed without a closing "/"
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(Signature(fetch.Out("Li.bmp")), "BM");
    EXPECT_EQ(QImage(fetch.Out("Li.bmp")).size(), QSize(30, 40));
    imgprc::C24BitMap plain; // the suite's own reader takes only the plain 24-bit form
    EXPECT_TRUE(plain.Load(QFile::encodeName(fetch.Out("Li.bmp")).toStdString()));
    EXPECT_EQ(Signature(fetch.Out(QStringLiteral("张三.jpg"))), "\xFF\xD8");
    EXPECT_EQ(QImage(fetch.Out(QStringLiteral("张三.jpg"))).size(), QSize(64, 48));
    // The colour survives the round trips within JPEG's error.
    const QColor colour = QImage(fetch.Out("Li.bmp")).pixelColor(15, 20);
    // Within 8 of the sample's levels: the BMP photo passes through JPEG on its way out, so it is
    // not exact.
    EXPECT_NEAR(colour.red(), 200, 8);
    EXPECT_NEAR(colour.green(), 40, 8);
    // Exactly two files: the short values wrote none and no working file lands in the save folder.
    EXPECT_EQ(QDir(fetch.dir.filePath("out")).entryList(QDir::Files).size(), 2);
}

// People with one name: the first one's file stays, the others are told; a file left by an
// earlier run is still replaced.
TEST(FetchRun, AFileThisRunWroteIsNeverReplaced) {
    // Traced: "same" writes same.jpg; " same" trims to "same" with a JPEG, so it is repeated; the
    // BMP writes same.bmp; earlier.jpg replaces the old file; the last BMP "same" is repeated.
    // That gives 3 written and 2 repeated.
    Fetch fetch({{"same", PhotoBytes(10, 10, "JPG")},
                 {" same", PhotoBytes(20, 30, "JPG")},
                 {"same", PhotoBytes(8, 8, "BMP")}, // same.bmp is another file
                 {"earlier", PhotoBytes(6, 4, "JPG")},
                 {"same", PhotoBytes(40, 40, "BMP")}});
    zz::test::WriteBytes(fetch.Out("earlier.jpg"), "left by an earlier run");
    const FetchResult result = fetch.Run(fetch.dir.filePath("out/"));
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.repeated, QStringList({"same", "same"}));
    EXPECT_EQ(QImage(fetch.Out("same.jpg")).size(), QSize(10, 10));
    EXPECT_EQ(QImage(fetch.Out("same.bmp")).size(), QSize(8, 8));
    EXPECT_EQ(QImage(fetch.Out("earlier.jpg")).size(), QSize(6, 4));
}

TEST(FetchRun, TheEndSaysHowManyCameOutAndNamesTheOthers) {
    FetchResult all;
    all.written = 2;
    EXPECT_EQ(FetchStatus(all), QStringLiteral("相片取出完成！共取出 2 张相片。"));
    EXPECT_EQ(FetchReport(all), QString());
    // Nothing to fetch and nothing left out: the run is complete, with nothing taken out.
    EXPECT_EQ(FetchStatus(FetchResult()), QStringLiteral("相片取出完成！共取出 0 张相片。"));

    FetchResult some;
    some.written = 23;
    for (int i = 0; i < 12; ++i)
        some.repeated << QStringLiteral("张%1").arg(i);
    // 12 repeated plus this one unnamed give 13 left out, the count both status lines show.
    some.unnamed << "";
    EXPECT_EQ(FetchStatus(some), QStringLiteral("取出 23 张相片，13 条记录的相片没有取出！"));
    const QStringList lines = FetchReport(some).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    // Unnamed comes before repeated in the report, and an empty name is shown as "（空）".
    EXPECT_EQ(lines[0], QStringLiteral("有 1 条记录的命名字段不能用作文件名，没有取出相片：（空）"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("有 12 条记录与前面的记录同名")))
        << lines[1].toStdString();
    // At most ten names are listed, so the list stops at 张9 and ends with the full count of 12.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("张8、张9等 12 个"))) << lines[1].toStdString();

    some.written = 0;
    // Records left out with nothing written: the status never says the run is complete.
    EXPECT_EQ(FetchStatus(some), QStringLiteral("没有取出相片，13 条记录的相片没有取出！"));
}

TEST(FetchRun, NamesThatAreNoFileNameWriteNothingAndAreCounted) {
    // "../escape" and "a/b" hold "/", ".." is refused as it stands, and "" and " \t " are empty
    // once trimmed.
    Fetch fetch({{"../escape", PhotoBytes(8, 8, "JPG")},
                 {"..", PhotoBytes(8, 8, "JPG")},
                 {"a/b", PhotoBytes(8, 8, "JPG")},
                 {"", PhotoBytes(8, 8, "JPG")},
                 {" \t ", PhotoBytes(8, 8, "BMP")},
                 {"ok", PhotoBytes(8, 8, "JPG")}});
    const FetchResult result = fetch.Run(fetch.dir.filePath("out/"));
    EXPECT_EQ(result.written, 1);
    // The names come back trimmed and in record order, which is why the tab-and-space name shows
    // as "".
    EXPECT_EQ(result.unnamed, QStringList({"../escape", "..", "a/b", "", ""}));
    EXPECT_FALSE(QFile::exists(fetch.dir.filePath("escape.jpg")));
    // Hidden files are listed too, so that a dot-file from any of the bad names would show.
    EXPECT_EQ(QDir(fetch.dir.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"ok.jpg"});
}

TEST(FetchRun, AFailingRecordIsLeftOutNamingItAndWhatIsWrong) {
    const struct {
        QByteArray photo;
        QString reason;
    } cases[] = {
        {"XY this is no picture at all", QStringLiteral("相片不是有效的JPEG图片")},
        {PhotoBytes(12, 16, "JPG").left(120), QStringLiteral("相片不是有效的JPEG图片")},
        {"BM but nothing of a bitmap", QStringLiteral("相片不是有效的BMP图片")},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, so no case sees another's database or output.
        Fetch fetch(
            {{"good", PhotoBytes(12, 16, "JPG")}, {"bad", c.photo}, {"later", PhotoBytes(12, 16, "JPG")}});
        const FetchResult result = fetch.Run(fetch.dir.filePath("out/"));
        EXPECT_EQ(result.written, 2);
        ASSERT_EQ(result.failed.size(), 1);
        EXPECT_EQ(result.failed[0].name, "bad");
        // Never the path of a working file, nor the JPEG library's English.
        EXPECT_EQ(result.failed[0].reason, c.reason);
        // A fresh pair of working files each record: "bad" never gets the previous photo.
        EXPECT_EQ(QDir(fetch.dir.filePath("out")).entryList(QDir::Files),
                  QStringList({"good.jpg", "later.jpg"}));
    }
}

TEST(FetchRun, AnOutputFileThatCannotBeWrittenIsNamed) {
    for (const char* format : {"JPG", "BMP"}) {
        Fetch fetch({{"taken", PhotoBytes(8, 8, format)}});
        const QString output = QStringLiteral("taken.") + (QByteArray(format) == "JPG" ? "jpg" : "bmp");
        // A folder sitting at the output path makes the last write fail on both paths: the
        // library's write for a JPEG photo, the BMP write for a BMP photo. Both messages name only
        // the file.
        QDir(fetch.dir.filePath("out")).mkpath(output); // a folder where the file would go
        const FetchResult result = fetch.Run(fetch.dir.filePath("out/"));
        EXPECT_EQ(result.written, 0) << "a photo reported written into a folder";
        ASSERT_EQ(result.failed.size(), 1);
        EXPECT_EQ(result.failed[0].reason, QStringLiteral("无法写入文件“%1”").arg(output));
    }
}

TEST(FetchRun, AColumnTheQueryLacksIsAnError) {
    Fetch fetch({{"a", PhotoBytes(8, 8, "JPG")}});
    // An unknown naming column raises before any record is read, so nothing is written.
    EXPECT_THROW(FetchPhotoFiles(fetch.query, {"nosuch", "photo", fetch.dir.path()}, *fetch.bridge),
                 zz::Exception);
}
