#include "Picload.h"

#include "extlib/imgbridge/Binding.h"
#include "platform/picture/PictureLimits.h"
#include "tests/harness/TemporaryFolder.h"
#include "tools/picfetch/FetchRun.h"
#include "tools/picload/ImportRun.h"

#include <QBuffer>
#include <QMap>
#include <QProcess>
#include <QtEndian>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace picload;

TEST(ImportRun, NamesAreSplitAtTheirFirstDot) {
    struct Case {
        const char* name;
        const char* kind;
        bool photo;
        const char* stem;
    };
    const Case cases[] = {
        {"A001.JPG", "jpg", true, "A001"},  // the extension is lower-cased
        {"a001.jpg", "JPG", false, "a001"}, // the type is not
        {"a.b.jpg", "jpg", false, "a"},     // its extension is "b.jpg"
        {"a.b.jpg", "b.jpg", true, "a"},        {"a001.bmp", "jpg", false, "a001"}, {".jpg", "jpg", true, ""},
        {"noextension", "jpg", false, nullptr}, {"a001.", "", true, "a001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasPhotoExtension(c.name, c.kind), c.photo) << c.kind;
        if (c.stem != nullptr) {
            EXPECT_EQ(FileNameStem(c.name), c.stem);
        }
    }
}

namespace {

struct Importer {
    zz::test::TemporaryDir dir, photos;
    zz::ado::TADOConnection connection;
    zz::ado::TADOQuery query;
    std::unique_ptr<imgbridge::Binding> bridge;

    explicit Importer(const char* sql) {
        zz::fs::SetProgramDir(zz::test::BinDir());
        bridge = std::make_unique<imgbridge::Binding>(
            std::initializer_list<imgbridge::Entry>{imgbridge::Entry::Mix2});
        const QString db = dir.filePath("people.mdb");
        MakeDatabase(db, sql);
        connection.SetConnectionString(framework::JetConnectionString(db));
        query.SetConnection(&connection);
        query.SQL().Add("select * from people");
        query.Open();
    }
    QString Photo(const QString& name) const { return photos.filePath(name); }
    ImportResult Import(const QString& kind = "jpg") {
        return ImportPhotos(query, {"id", "photo", photos.path() + "/", kind, StoreMode::Picture}, *bridge);
    }
};

} // namespace

TEST(ImportRun, OnlyFilesWithANameBeforeTheDotAreTaken) {
    Importer run("create table people(id text, photo blob); insert into people(id) values('a001'), ('');");
    WritePhoto(run.Photo("a001.jpg"), 8, 8, "JPG");
    WritePhoto(run.Photo(".jpg"), 8, 8, "JPG"); // would match the record with an empty key
    ASSERT_TRUE(QDir(run.photos.path()).mkdir("folder.jpg"));
    const ImportResult result = run.Import();
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(result.unmatched, QStringList{".jpg"});
    run.query.Locate("id", "");
    EXPECT_TRUE(run.query.FieldByName("photo").IsNull());
    // The type is taken as typed: "JPG" is no file's lower-cased extension.
    EXPECT_EQ(run.Import("JPG").stored, 0);
}

// Photos imported by picload and fetched back by picfetch give pictures of the same size.
TEST(ImportRun, PhotosImportedComeBackFromTheFetchToolWithTheirSize) {
    Importer run(
        "create table people(id text, photo blob); insert into people(id) values('a001'), ('b002');");
    WritePhoto(run.Photo("a001.jpg"), 64, 48, "JPG");
    WritePhoto(run.Photo("b002.bmp"), 30, 40, "BMP");
    EXPECT_EQ(run.Import("jpg").stored, 1);
    EXPECT_EQ(run.Import("bmp").stored, 1);
    QTemporaryDir out;
    const picfetch::FetchResult fetched =
        picfetch::FetchPhotoFiles(run.query, {"id", "photo", out.path()}, *run.bridge);
    EXPECT_EQ(fetched.written, 2);
    // Stored as BMP, both come back as BMP files.
    EXPECT_EQ(QImage(out.filePath("a001.bmp")).size(), QSize(64, 48));
    EXPECT_EQ(QImage(out.filePath("b002.bmp")).size(), QSize(30, 40));
    const QColor colour = QImage(out.filePath("a001.bmp")).pixelColor(32, 24);
    EXPECT_NEAR(colour.red(), 200, 12);
    EXPECT_NEAR(colour.green(), 40, 12);
}

namespace {

QByteArray JpegBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(qRgb(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

QString Hex(const QByteArray& bytes) {
    return "x'" + QString::fromLatin1(bytes.toHex()) + "'";
}

// A damaged photo, or a name that cannot be used, among good ones: in either tool it costs
// only itself, is named at the end, and the others are done.
struct BadOne {
    const char* what;
    QString fetchName;  // the record's name for the fetch; "" when the case is not the fetch's
    QString importName; // the photo's file name before ".jpg"; "" when not the import's
    QByteArray photo;
};

} // namespace

TEST(BatchRuns, ADamagedPhotoOrAnUnusableNameCostsOnlyItself) {
    const QByteArray good = JpegBytes(12, 16);
    const QByteArray truncated = JpegBytes(64, 64).left(JpegBytes(64, 64).size() / 3);
    const QString longName = QString(100, QChar(0x5F20)); // 300 bytes as UTF-8
    const BadOne cases[] = {
        {"truncated JPEG", "bad", "bad", truncated},
        {"no picture", "bad", "bad", "XY this is no picture at all"},
        {"BM and no bitmap", "bad", "bad", "BM but nothing of a bitmap"},
        {"300-byte name", longName, "", good},
        // The same file or record as the first person's: the first one's stays.
        {"repeated name", "A001", "a001", JpegBytes(20, 20)},
    };
    for (const BadOne& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.fetchName.isEmpty()) {
            const QByteArray sql =
                QStringLiteral("create table people(id text, photo blob);"
                               "insert into people values('A001', %1), ('%2', %3), ('a003', %1);")
                    .arg(Hex(good), c.fetchName, Hex(c.photo))
                    .toUtf8();
            Importer run(sql.constData());
            QTemporaryDir out;
            const picfetch::FetchResult result =
                picfetch::FetchPhotoFiles(run.query, {"id", "photo", out.path()}, *run.bridge);
            EXPECT_EQ(result.written, 2);
            EXPECT_EQ(result.NotDone(), 1);
            EXPECT_TRUE(picfetch::FetchReport(result).contains(c.fetchName.left(40)));
            EXPECT_EQ(picfetch::FetchStatus(result),
                      QStringLiteral("取出 2 张相片，1 条记录的相片没有取出！"));
            EXPECT_EQ(QImage(out.filePath("A001.jpg")).size(), QSize(12, 16));
            EXPECT_EQ(QImage(out.filePath("a003.jpg")).size(), QSize(12, 16));
        }
        if (!c.importName.isEmpty()) {
            Importer run("create table people(id text, photo blob);"
                         "insert into people(id) values('a001'), ('bad'), ('a003');");
            zz::test::WriteBytes(run.Photo("A001.jpg"), good);
            zz::test::WriteBytes(run.Photo(c.importName + ".jpg"), c.photo);
            zz::test::WriteBytes(run.Photo("a003.jpg"), good);
            const ImportResult result = run.Import();
            EXPECT_EQ(result.stored, 2);
            EXPECT_EQ(result.NotDone(), 1);
            const QString report = ImportReport(result);
            EXPECT_TRUE(report.startsWith(QStringLiteral("导入 2 张像片，1 张像片没有导入。")))
                << report.toStdString();
            EXPECT_TRUE(report.contains(c.importName + ".jpg")) << report.toStdString();
            const auto rows = ReadBack(run.connection.ConnectionString(), "people", "id", "photo");
            EXPECT_EQ(BitmapSize(rows.at("a001")), QSize(12, 16));
            EXPECT_EQ(BitmapSize(rows.at("a003")), QSize(12, 16));
            EXPECT_TRUE(rows.at("bad").toByteArray().isEmpty());
        }
    }
}

// A photo the suite refuses to read or decode says why; only a picture that cannot be decoded
// is told as no valid JPEG picture.
TEST(ImportRun, EachFailedPhotoSaysWhatFailed) {
    Importer run("create table people(id text, photo blob);"
                 "insert into people(id) values('a001'), ('big'), ('huge'), ('bad');");
    zz::test::WriteBytes(run.Photo("a001.jpg"), JpegBytes(12, 16));
    zz::test::WriteBytes(run.Photo("bad.jpg"), "XY this is no picture at all");
    // Its frame header claims 10000 x 10000 pixels, beyond the pixel limit.
    QByteArray huge = JpegBytes(12, 16);
    const qsizetype frame = huge.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    qToBigEndian<quint16>(10000, huge.data() + frame + 5);
    qToBigEndian<quint16>(10000, huge.data() + frame + 7);
    zz::test::WriteBytes(run.Photo("huge.jpg"), huge);
    // Sparse: larger than any photo without taking the disk space.
    QFile big(run.Photo("big.jpg"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(zz::picture::kMaxFileBytes + 1));
    big.close();
    const ImportResult result = run.Import();
    EXPECT_EQ(result.stored, 1);
    QMap<QString, QString> reasons;
    for (const ImportFailure& failure : result.failed)
        reasons[failure.name] = failure.reason;
    EXPECT_EQ(reasons.size(), 3);
    EXPECT_EQ(reasons["bad.jpg"], QStringLiteral("不是有效的JPEG图片"));
    EXPECT_EQ(reasons["big.jpg"],
              QStringLiteral("无法打开相片：文件大于 %1 字节。").arg(zz::picture::kMaxFileBytes));
    EXPECT_TRUE(reasons["huge.jpg"].contains(QStringLiteral("10000×10000")))
        << reasons["huge.jpg"].toStdString();
}

TEST(ImportRun, TheEndMessageSaysHowManyWereStoredAndNamesTheOthers) {
    ImportResult result;
    EXPECT_EQ(ImportReport(result), QStringLiteral("导入完毕!!"));
    for (int i = 0; i < 11; ++i)
        result.failed << ImportFailure{QStringLiteral("%1.jpg").arg(i), QStringLiteral("不是有效的JPEG图片")};
    const QStringList lines = ImportReport(result).split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("导入 0 张像片，11 张像片没有导入。"));
    EXPECT_EQ(lines[1], QStringLiteral("有 11 张像片无法读取或存入：“0.jpg”：不是有效的JPEG图片"));
    EXPECT_EQ(lines.size(), 2 + 10) << "ten names, then how many there are";
    EXPECT_EQ(lines.last(), QStringLiteral("等 11 个"));
}

// 2 of 14 photos match a record: the end says how many matched none, and names ten of them.
TEST(ImportRun, TheEndMessageCountsThePhotosThatMatchedNoRecord) {
    Importer run(
        "create table people(id text, photo blob); insert into people(id) values('a001'), ('a002');");
    QStringList names{"a001.jpg", "A002.JPG"};
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("n%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString& name : names)
        WritePhoto(run.Photo(name), 4, 4, "JPG");
    const ImportResult result = run.Import();
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(result.unmatched, names.mid(2));
    EXPECT_EQ(ImportReport(result),
              QStringLiteral("导入 2 张像片，12 张像片没有导入。\n"
                             "有 12 张像片找不到对应的记录，没有导入：n01.jpg、n02.jpg、n03.jpg、n04.jpg、"
                             "n05.jpg、n06.jpg、n07.jpg、n08.jpg、n09.jpg、n10.jpg等 12 个"));
}

namespace {

// The rows of people as SQLite's C API reads them (an independent reader, which also rolls back
// what a killed writer left half done): id -> photo, null photos left out.
std::map<QString, QByteArray> StoredPhotos(const QString& database) {
    std::map<QString, QByteArray> photos;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db, "select id, photo from people where photo is not null", -1, &rows, nullptr),
        SQLITE_OK);
    while (sqlite3_step(rows) == SQLITE_ROW)
        photos[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)))] =
            QByteArray(static_cast<const char*>(sqlite3_column_blob(rows, 1)), sqlite3_column_bytes(rows, 1));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return photos;
}

} // namespace

// A run killed after its 250th photo (kill -9, a power cut) keeps every batch it committed: at
// least all but the last 100 photos, the first ones in the run's order, each record whole.
TEST(ImportRun, AKilledRunKeepsAllButItsLastBatch) {
    constexpr int kPhotos = 300;
    constexpr int kKilledAfter = 250;
    QTemporaryDir dir, photos, temp;
    const QString database = dir.filePath("people.mdb");
    QByteArray sql = "create table people(id text, photo blob);";
    for (int i = 1; i <= kPhotos; ++i) {
        const QString id = QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0'));
        sql += "insert into people(id) values('" + id.toUtf8() + "');";
        WritePhoto(photos.filePath(id + ".jpg"), 6, 8, "JPG");
    }
    MakeDatabase(database, sql.constData());
    // A killed run cannot remove its own work folder: it makes it in a folder that this test removes.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temp.path());
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + "/picload_import_probe",
                {database, photos.path(), QString::number(kKilledAfter), zz::test::BinDir()});
    ASSERT_TRUE(probe.waitForFinished(120000));
    ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit)
        << probe.readAllStandardOutput().toStdString() << probe.readAllStandardError().toStdString();

    const std::map<QString, QByteArray> kept = StoredPhotos(database);
    EXPECT_GE(int(kept.size()), kKilledAfter - 100);
    EXPECT_LT(int(kept.size()), kKilledAfter) << "the posts after the last commit are lost";
    int expected = 1;
    for (const auto& [id, photo] : kept) {
        EXPECT_EQ(id, QStringLiteral("p%1").arg(expected++, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(QImage::fromData(photo, "BMP").size(), QSize(6, 8)) << id.toStdString();
    }
}

// A GB18030 name from a Windows archive has no text that leads back to it: it is named at the
// end, never taken for another file.
TEST(ImportRun, PhotoNamesThatAreNotUtf8AreNamedAtTheEnd) {
    Importer run("create table people(id text, photo blob);"
                 "insert into people(id) values('a001'), ('张三');");
    WritePhoto(run.Photo("a001.jpg"), 8, 8, "JPG");
    for (const QByteArray& name : {QByteArray("\xD5\xC5\xC8\xFD.jpg"), QByteArray("\xD5\xC5.txt")}) {
        const int fd =
            open((QFile::encodeName(run.photos.path()) + '/' + name).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    const ImportResult result = run.Import();
    EXPECT_EQ(result.stored, 1);
    ASSERT_EQ(result.failed.size(), 1) << "only photos of the type are named";
    EXPECT_EQ(result.failed[0].name, QStringLiteral("张三.jpg"));
    EXPECT_EQ(result.failed[0].reason, QStringLiteral("文件名的编码无法识别"));
    EXPECT_TRUE(ImportReport(result).contains(QStringLiteral("张三.jpg")));
    run.query.Locate("id", QStringLiteral("张三"));
    EXPECT_TRUE(run.query.FieldByName("photo").IsNull());
}
