#include "Photos.h"

#include "extlib/imgbridge/Binding.h"
#include "framework/DataModule.h"
#include "platform/ado/Connection.h"
#include "platform/fs/Folders.h"
#include "platform/text/Exception.h"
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
        return FetchPhotoFiles(query, {" name ", "photo", folder}, *bridge);
    }
    QString Out(const QString& name) const { return dir.filePath("out/" + name); }
};

} // namespace

TEST(FetchRun, BmpPhotosComeOutAsBmpAndOthersAsJpegWithTheirSize) {
    Fetch fetch({{" Li ", PhotoBytes(30, 40, "BMP")},
                 {QStringLiteral("张三"), PhotoBytes(64, 48, "JPG")},
                 {"null", QByteArray()},
                 {"empty", QByteArray("")},
                 {"one", QByteArray("B")}});
    const FetchResult result = fetch.Run(fetch.dir.filePath("out")); // typed without a closing "/"
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(Signature(fetch.Out("Li.bmp")), "BM");
    EXPECT_EQ(QImage(fetch.Out("Li.bmp")).size(), QSize(30, 40));
    EXPECT_EQ(Signature(fetch.Out(QStringLiteral("张三.jpg"))), "\xFF\xD8");
    EXPECT_EQ(QImage(fetch.Out(QStringLiteral("张三.jpg"))).size(), QSize(64, 48));
    // The colour survives the round trips within JPEG's error.
    const QColor colour = QImage(fetch.Out("Li.bmp")).pixelColor(15, 20);
    EXPECT_NEAR(colour.red(), 200, 8);
    EXPECT_NEAR(colour.green(), 40, 8);
    EXPECT_EQ(QDir(fetch.dir.filePath("out")).entryList(QDir::Files).size(), 2);
}

TEST(FetchRun, ALaterDuplicateNameReplacesTheEarlierFile) {
    Fetch fetch({{"same", PhotoBytes(10, 10, "JPG")}, {"same", PhotoBytes(20, 30, "JPG")}});
    fetch.Run(fetch.dir.filePath("out/"));
    EXPECT_EQ(QImage(fetch.Out("same.jpg")).size(), QSize(20, 30));
}

TEST(FetchRun, NamesThatAreNoFileNameWriteNothingAndAreCounted) {
    Fetch fetch({{"../escape", PhotoBytes(8, 8, "JPG")},
                 {"..", PhotoBytes(8, 8, "JPG")},
                 {"a/b", PhotoBytes(8, 8, "JPG")},
                 {"ok", PhotoBytes(8, 8, "JPG")}});
    const FetchResult result = fetch.Run(fetch.dir.filePath("out/"));
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.skipped, 3);
    EXPECT_EQ(result.skippedNames, QStringList({"../escape", "..", "a/b"}));
    EXPECT_FALSE(QFile::exists(fetch.dir.filePath("escape.jpg")));
    EXPECT_EQ(QDir(fetch.dir.filePath("out")).entryList(QDir::Files), QStringList{"ok.jpg"});
}

TEST(FetchRun, AFailingRecordStopsTheRunAndNeverGetsThePreviousPhoto) {
    Fetch fetch({{"good", PhotoBytes(12, 16, "JPG")},
                 {"bad", QByteArray("XY this is no picture at all")},
                 {"later", PhotoBytes(12, 16, "JPG")}});
    try {
        fetch.Run(fetch.dir.filePath("out/"));
        FAIL() << "the run went past a photo it could not convert";
    } catch (const zz::Exception& e) {
        EXPECT_TRUE(e.message().contains("bad")) << e.message().toStdString();
    }
    EXPECT_TRUE(QFile::exists(fetch.Out("good.jpg")));
    EXPECT_FALSE(QFile::exists(fetch.Out("bad.jpg")));
    EXPECT_FALSE(QFile::exists(fetch.Out("bad.bmp")));
    EXPECT_FALSE(QFile::exists(fetch.Out("later.jpg")));
}

TEST(FetchRun, ABmpThatIsNoPictureStopsTheRunToo) {
    Fetch fetch({{"broken", QByteArray("BM but nothing of a bitmap")}});
    EXPECT_THROW(fetch.Run(fetch.dir.filePath("out/")), zz::Exception);
    EXPECT_TRUE(QDir(fetch.dir.filePath("out")).entryList(QDir::Files).isEmpty());
}

TEST(FetchRun, AColumnTheQueryLacksIsAnError) {
    Fetch fetch({{"a", PhotoBytes(8, 8, "JPG")}});
    EXPECT_THROW(FetchPhotoFiles(fetch.query, {"nosuch", "photo", fetch.dir.path()}, *fetch.bridge),
                 zz::Exception);
}
